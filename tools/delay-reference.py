#!/usr/bin/env python3
"""A slow, separate model of the delay effect's processing, written straight
from the algorithm's description, used to compute the golden values in
tests/effect/. Python floats are IEEE doubles and every operation below is
done in the same order as the description says, so results are exact to the
bit. sin, tan and exp use the same portable algorithms as platform/dsp (the
C runtimes differ in the last bit); the meter uses math.log and math.pow.

Usage: tools/delay-reference.py   (prints the golden values of each scenario)
"""
import math
import struct

# ---- portable math (same algorithms as platform/dsp/PortableMath.cpp) ----
PIO2_1 = 1.57079632673412561417e+00
PIO2_2 = 6.07710050630396597660e-11
PIO2_2T = 2.02226624879595063154e-21
TWO_OVER_PI = 6.36619772367581382433e-01
S = [-1.66666666666666324348e-01, 8.33333333332248946124e-03, -1.98412698298579493134e-04,
     2.75573137070700676789e-06, -2.50507602534068634195e-08, 1.58969099521155010221e-10]
C = [4.16666666666666019037e-02, -1.38888888888741095749e-03, 2.48015872894767294178e-05,
     -2.75573143513906633035e-07, 2.08757232129817482790e-09, -1.13596475577881948265e-11]
LN2_HI = 6.93147180369123816490e-01
LN2_LO = 1.90821492927058770002e-10
INV_LN2 = 1.44269504088896338700e+00
P = [1.66666666666666019037e-01, -2.77777777770155933842e-03, 6.61375632143793436117e-05,
     -1.65339022054652515390e-06, 4.13813679705723846039e-08]


def _reduce(x):
    k = float(math.floor(x * TWO_OVER_PI + 0.5))
    t = x - k * PIO2_1
    w = k * PIO2_2
    s = t - w
    back = s - t
    tail = (t - (s - back)) + (-w - back)
    tail -= k * PIO2_2T
    hi = s + tail
    lo = tail - (hi - s)
    return int(k - 4.0 * math.floor(k * 0.25)), hi, lo


def _sin_kernel(x, y):
    z = x * x
    v = z * x
    r = S[1] + z * (S[2] + z * (S[3] + z * (S[4] + z * S[5])))
    return x - ((z * (0.5 * y - v * r) - y) - v * S[0])


def _cos_kernel(x, y):
    z = x * x
    r = z * (C[0] + z * (C[1] + z * (C[2] + z * (C[3] + z * (C[4] + z * C[5])))))
    hz = 0.5 * z
    w = 1.0 - hz
    return w + (((1.0 - w) - hz) + (z * r - x * y))


def p_sin(x):
    q, hi, lo = _reduce(x)
    return [_sin_kernel(hi, lo), _cos_kernel(hi, lo), -_sin_kernel(hi, lo), -_cos_kernel(hi, lo)][q]


def p_tan(x):
    q, hi, lo = _reduce(x)
    s, c = _sin_kernel(hi, lo), _cos_kernel(hi, lo)
    return -c / s if q & 1 else s / c


def p_exp(x):
    k = float(math.floor(x * INV_LN2 + 0.5))
    hi = x - k * LN2_HI
    lo = k * LN2_LO
    r = hi - lo
    rr = r * r
    c = r - rr * (P[0] + rr * (P[1] + rr * (P[2] + rr * (P[3] + rr * P[4]))))
    y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi)
    return y * 2.0 ** int(k)


# ---- first-order Butterworth by the bilinear transform, direct form II ----
class FirstOrder:
    def __init__(self, high_pass, fc):
        t = p_tan(3.141592653589793 * (fc / 1.0))
        self.a1 = (t - 1.0) / (t + 1.0)
        if high_pass:
            self.b0 = 1.0 / (t + 1.0)
            self.b1 = -self.b0
        else:
            self.b0 = t / (t + 1.0)
            self.b1 = self.b0
        self.state = [0.0, 0.0]

    def frame(self, values):
        out = []
        for ch, x in enumerate(values):
            w = (x - self.a1 * self.state[ch]) + 1e-25
            out.append(self.b0 * w + self.b1 * self.state[ch])
            self.state[ch] = w
        return out


# ---- the effect ----
# (default, min, max, shape) per parameter, in parameter order.
PARAMS = [(500, 10, 5000, 2), (500, 10, 5000, 2), (0, 0, 1, 1), (10, 0, 100, 1), (10, 0, 100, 1), (0, 0, 1, 1),
          (2, 0, 9, 1), (4, 0, 9, 1), (1, 0.1, 10, 2), (0, 0, 100, 1), (1, 0, 1, 1), (0, -30, 6, 2),
          (50, 0, 100, 1), (-100, -100, 100, 1), (100, -100, 100, 1), (-100, -100, 100, 1), (100, -100, 100, 1)]


class Smoother:
    def __init__(self):
        self.cur = 0.0
        self.coef = 0.0
        self.target = 0.0

    def next(self):
        if self.cur != self.target:
            self.cur = self.cur * self.coef + self.target * (1.0 - self.coef)
            return self.cur
        return self.target


def saturate(x):
    y = x * 0.00985468 * x * x * x * x + (x * 0.16489087 * x * x + x)
    return y / math.sqrt(y * y + 1.0)


class Delay:
    def __init__(self):
        self.p = [float(d) for d, _, _, _ in PARAMS]
        self.sm = [Smoother() for _ in PARAMS]
        self.rate = 0
        self.tempo = 0.0
        self.lfo_inc = 0.0
        self.lfo_phase = 0.0
        self.env = 0.0
        self.noise = [0x67452301, 0xEFCDAB89]
        self.noise_scale = 2.0 ** -31 * (1.0 + 2.0 ** -32)
        self.meter = []

    def norm(self, i):
        _, lo, hi, shape = PARAMS[i]
        v = min(max(self.p[i], lo), hi)
        return min(max(((v - lo) / (hi - lo)) ** (1.0 / shape), 0.0), 1.0)

    def clamp_set(self, i, v):
        _, lo, hi, _ = PARAMS[i]
        self.p[i] = lo if v < lo else hi if v > hi else v

    def reset(self, rate_hz):
        r = int(rate_hz)
        self.sample_rate = rate_hz
        self.rate, self.M = r, 5 * r
        self.line = [[0.0] * self.M, [0.0] * self.M]
        self.hp = FirstOrder(True, 200.0 / r)
        self.lp = FirstOrder(False, min(12000.0 / r, 0.49))
        coef = p_exp(-1.0 / (r * 0.005))
        for s in self.sm:
            s.coef = coef
        self.attack = math.pow(0.01, 1.0 / (0.001 * r))
        self.release = math.pow(0.01, 1.0 / (0.6 * r))
        self.wp = [0, 0]
        self.lfo_inc = 0.0
        self.ap = [0.0, 0.0]
        for i in range(17):
            self.changed(i)

    def changed(self, i):
        p, T = self.p, self.sm
        if i in (0, 1):
            o = 1 - i
            T[i].target = p[i]
            if p[2] != 0:
                self.clamp_set(o, p[i])
                T[o].target = p[i]
        elif i == 2:
            if p[2] != 0 and (p[6] != 0 or p[7] != 0):
                p[6] = p[7] = 0.0
        elif i in (3, 4):
            n = self.norm(i)
            T[i].target = n
            if p[5] != 0:
                self.clamp_set(7 - i, p[i])
                T[7 - i].target = n
        elif i in (6, 7):
            if p[i] != 0:
                if p[2] != 0:
                    p[2] = 0.0
                self.sync()
        elif i == 8:
            n = math.floor((1.0 / p[8]) * self.sample_rate)
            self.lfo_inc = 6.283185307179586 / n
            T[8].target = p[8]
        elif i == 9:
            n = self.norm(9)
            T[9].target = n / (1000.0 / (2.0 * n + 1.0))
        elif i == 11:
            T[11].target = p_exp(p[11] * 0.1151292546497)
        elif i >= 12:
            T[i].target = self.norm(i)

    def sync(self):
        length = 60.0 / self.tempo * 0.25 * 1000.0 if self.tempo != 0 else math.inf
        count = lambda v: v if v < 6 else {6.0: 6.0, 7.0: 8.0, 8.0: 12.0}.get(v, 16.0)
        for side, sync in ((0, 6), (1, 7)):
            t = count(self.p[sync]) * length if self.p[sync] != 0 else 0.0
            if t > 0:
                self.clamp_set(side, t)
                self.changed(side)

    def set(self, i, v):
        self.p[i] = float(v)
        self.changed(i)

    def next_noise(self):
        a, b = self.noise
        out = b - (1 << 32) if b >= 1 << 31 else b
        a ^= b
        b = (b + a) & 0xFFFFFFFF
        self.noise = [a, b]
        return float(out)

    def read(self, side, x):
        M, line = self.M, self.line[side]
        D = x * M
        k = math.floor(D)
        eta = 1.0 - (D - k)
        if k == 0 or k == M:  # outside the ring's 1 to M samples: the nearest end alone
            k, eta = min(k, M - 1), 0.0
        j = self.wp[side] - k
        if j < 0:
            j += M
        j2 = M - 1 if j == 0 else j - 1
        y = eta * line[j] + line[j2] - eta * self.ap[side]
        self.ap[side] = y
        return y

    def process(self, ins, tempo=0.0):
        if tempo != self.tempo:
            self.tempo = tempo
            self.sync()
        sm = self.sm
        outs = []
        for inL, inR in ins:
            tL, fbL, tR, fbR = sm[0].next(), sm[3].next(), sm[1].next(), sm[4].next()
            phi = self.lfo_phase
            if phi > 6.283185307179586:
                phi = 0.0
            s = p_sin(phi)
            self.lfo_phase = phi + self.lfo_inc
            aL, aR = sm[9].next(), sm[9].next()
            inL = inL * sm[11].next()
            inR = inR * sm[11].next()
            x = abs((inL + inR) * 0.5)
            c = self.attack if self.env < x else self.release
            self.env = x + (self.env - x) * c
            level = math.log(abs(self.env)) * 8.685889638065037 if self.env != 0 else -math.inf
            self.meter.append(min(max(math.sqrt((level + 30.0) / 36.0), 0.0), 1.0) if level > -30.0 else 0.0)
            xs = [min(max(tL / 5000.0 + aL * s, 0.002), 1.0), min(max(tR / 5000.0 + aR * s, 0.002), 1.0)]
            if self.p[10] != 0:
                inL, inR = saturate(inL), saturate(inR)
                dL, dR = math.trunc(inL * 2048) * 2.0 ** -11, math.trunc(inR * 2048) * 2.0 ** -11
            else:
                dL, dR = inL, inR
            yL, yR = self.read(0, xs[0]), self.read(1, xs[1])
            u1, u2, w1, w2 = sm[13].next(), sm[13].next(), sm[14].next(), sm[14].next()
            self.line[0][self.wp[0]] = dL + ((1.0 - w1) * (fbR * yR) + (1.0 - u1) * (fbL * yL))
            self.line[1][self.wp[1]] = dR + (u2 * (fbL * yL) + w2 * (fbR * yR))
            self.wp = [(w + 1) % self.M for w in self.wp]
            q1, q2, r1, r2 = sm[15].next(), sm[15].next(), sm[16].next(), sm[16].next()
            wet = [(1.0 - q1) * yL + (1.0 - r1) * yR, q2 * yL + r2 * yR]
            if self.p[10] != 0:
                wet = self.lp.frame(self.hp.frame(wet))
            wet = [saturate(w) for w in wet]
            m1, m2 = sm[12].next(), sm[12].next()
            outL = self.next_noise() * (self.noise_scale * 1e-7) + (inL * (1.0 - m1) + wet[0] * m2)
            m3 = sm[12].next()
            outR = self.next_noise() * (self.noise_scale * 1e-7) + ((1.0 - m1) * inR + wet[1] * m3)
            outs.append((outL, outR))
        return outs


# ---- scenarios (mirrored in tests/effect/golden_test.cpp) ----
def test_signal(n):
    """Deterministic stereo input: two decaying tones from an integer recurrence."""
    seed = 12345
    out = []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 2147483647.0) * 2.0 - 1.0
        out.append((0.5 * noise, -0.25 * noise if i % 3 else 0.75))
    return out


def scenario(rate, settings, frames, tempo=120.0):
    fx = Delay()
    fx.reset(rate)
    for i, v in settings:
        fx.set(i, v)
    outs = fx.process(test_signal(frames), tempo)
    return fx, outs


SCENARIOS = {
    "Vintage": (44100.0, [(0, 30), (1, 45), (6, 0), (7, 0), (3, 60), (4, 40), (11, 3)], 4000),
    "Lfo": (48000.0, [(10, 0), (6, 0), (7, 0), (0, 20), (1, 35), (9, 50), (8, 7.5), (3, 50), (4, 50)], 4000),
    "Pans": (44100.0, [(10, 0), (6, 0), (7, 0), (0, 25), (1, 40), (3, 70), (4, 55), (13, 30), (14, -60),
                       (15, 80), (16, -20)], 4000),
    "DryWet": (44100.0, [(10, 0), (6, 0), (7, 0), (0, 15), (1, 15), (12, 23), (11, -6)], 4000),
}
PICKS = [0, 1, 2, 700, 1322, 1985, 2647, 3999]


def main():
    for name, (rate, settings, frames) in SCENARIOS.items():
        fx, outs = scenario(rate, settings, frames)
        print(name)
        for i in PICKS:
            print("  {%d, %r, %r}," % (i, outs[i][0], outs[i][1]))
        if name == "Vintage":
            print("  meter:", ", ".join("{%d, %r}" % (i, fx.meter[i]) for i in PICKS))
        digest = struct.pack("<%dd" % (2 * frames), *[v for pair in outs for v in pair])
        import hashlib
        print("  sha256:", hashlib.sha256(digest).hexdigest())


if __name__ == "__main__":
    main()
