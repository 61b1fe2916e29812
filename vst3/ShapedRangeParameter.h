#pragma once

#include "platform/vst3sdk/Parameter.h"

class IParam;

// The plain value of a normalised one under the parameter's shape, before any
// step rounding: the inverse of IParam::Normalize. Values outside 0 to 1 count as the ends.
double ShapedPlain(const IParam& param, double normalized);

// The published form of a range parameter. It maps between normalised and
// plain values the way its IParam does, shape included, so that a host which
// converts one way through the parameter and the other way through
// plainParamToNormalized sees the same value; its default follows suit.
class ShapedRangeParameter : public Vst::RangeParameter
{
public:
  ShapedRangeParameter(const IParam* param, const Vst::TChar* title, Vst::ParamID id, const Vst::TChar* units,
                       Vst::int32 flags, Vst::UnitID unitId);

  const Vst::char8* isA() const override { return "ShapedRangeParameter"; }
  bool isTypeOf(const Vst::char8* name, bool askBaseClass = true) const override;

  Vst::ParamValue toPlain(Vst::ParamValue valueNormalized) const override;
  Vst::ParamValue toNormalized(Vst::ParamValue plainValue) const override;

private:
  const IParam* mParam;
};
