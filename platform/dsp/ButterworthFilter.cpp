#include "platform/dsp/ButterworthFilter.h"

#include "platform/dsp/PortableMath.h"

namespace Dsp {
FirstOrderCoefficients DesignFirstOrder(FirstOrderKind kind, double sampleRate, double cutoffFrequency)
{
  // Bilinear transform of 1 / (s + 1), pre-warped so the -3 dB point lands
  // on the cutoff: t = tan(pi fc), pole at (1 - t) / (1 + t).
  const double t = PortableMath::Tan(3.141592653589793 * (cutoffFrequency / sampleRate));
  FirstOrderCoefficients c;
  c.a1 = (t - 1.0) / (t + 1.0);
  if (kind == FirstOrderKind::LowPass)
  {
    c.b0 = t / (t + 1.0);
    c.b1 = c.b0;
  }
  else
  {
    c.b0 = 1.0 / (t + 1.0);
    c.b1 = -c.b0;
  }
  return c;
}
}  // namespace Dsp
