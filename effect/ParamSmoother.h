#pragma once

// One-pole smoother of one parameter. Every read is one step, so a value
// read twice per frame moves twice per frame.
struct ParamSmoother
{
  double mCurrent = 0.0;
  double mCoefficient = 0.0;
  double mTarget = 0.0;

  double Next()
  {
    if (mCurrent != mTarget)
    {
      mCurrent = mCurrent * mCoefficient + mTarget * (1.0 - mCoefficient);
      return mCurrent;
    }
    return mTarget;
  }
};
