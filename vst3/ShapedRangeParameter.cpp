/*
 * Publishes a range parameter whose mapping follows its IParam's shape: toPlain goes through
 * ShapedPlain and toNormalized through IParam::Normalize. The constructor sets the current and
 * default normalized values from the IParam's default through that mapping.
 */
#include "vst3/ShapedRangeParameter.h"

#include "core/IParam.h"

#include <cmath>

using namespace Vst;

ShapedRangeParameter::ShapedRangeParameter(const IParam* param, const TChar* title, ParamID id, const TChar* units,
                                           int32 flags, UnitID unitId)
    : RangeParameter(title, id, units, param->mLowerBound, param->mUpperBound, param->mDefaultValue, 0, flags, unitId),
      mParam(param)
{
  mInfo.defaultNormalizedValue = mValueNormalized = toNormalized(param->mDefaultValue);
}

bool ShapedRangeParameter::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "ShapedRangeParameter") || (askBaseClass && RangeParameter::isTypeOf(name, true));
}

// Out-of-range input is clamped, NaN included, since !(x > 0) sends it to 0. For bounds of 20 to
// 20000 with exponent 2, 0.5 gives 20 + 0.25 × 19980 = 5015.
double ShapedPlain(const IParam& param, double normalized)
{
  double x = normalized;
  if (!(x > 0.0)) x = 0.0;
  if (x > 1.0) x = 1.0;
  return param.mLowerBound + std::pow(x, param.mShapeExponent) * (param.mUpperBound - param.mLowerBound);
}

ParamValue ShapedRangeParameter::toPlain(ParamValue valueNormalized) const
{
  return ShapedPlain(*mParam, valueNormalized);
}

ParamValue ShapedRangeParameter::toNormalized(ParamValue plainValue) const
{
  return mParam->Normalize(plainValue);
}
