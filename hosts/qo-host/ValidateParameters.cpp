// qo-host validate, parameters: the published records, value texts and
// mappings, and what the controller does with unknown ids and odd values.

#include <algorithm>
#include <cmath>
#include <limits>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"
#include "platform/vst3sdk/VstStrings.h"

namespace qohost {

namespace {

void CheckRecords(EffectUnderTest& effect, const PluginInstance& plugin)
{
  // One failure text, the last found, covers all records: the count, an index past the end,
  // duplicate ids, step count, default, title, program-change steps and bypass shape.
  IEditController* c = plugin.Controller();
  const std::vector<ParameterInfo>& params = plugin.Parameters();
  std::string records;
  if (static_cast<int32>(params.size()) != c->getParameterCount())
  {
    // Parameters() holds only the records the controller gave, so a shorter list means some index
    // was refused.
    records = "getParameterInfo refuses some indexes";
  }
  ParameterInfo past{};
  if (c->getParameterInfo(c->getParameterCount(), past) == kResultOk)
  {
    records = "getParameterInfo answers past the end";
  }
  int bypasses = 0;
  for (size_t i = 0; i < params.size(); ++i)
  {
    const ParameterInfo& p = params[i];
    // Each record is compared with all earlier ones, so an id published three times is reported
    // twice; only the last text is kept.
    for (size_t j = 0; j < i; ++j)
    {
      if (params[j].id == p.id)
      {
        records = "identifier " + IdText(p.id) + " is published twice";
      }
    }
    // The negated range also catches a NaN default. An empty title fails on its first character.
    if (p.stepCount < 0 || !(p.defaultNormalizedValue >= 0.0 && p.defaultNormalizedValue <= 1.0) || p.title[0] == 0)
    {
      records = "parameter " + IdText(p.id) + " has a bad step count, default or title";
    }
    if ((p.flags & ParameterInfo::kIsProgramChange) && p.stepCount < 1)
    {
      records = "program-change parameter " + IdText(p.id) + " has no steps";
    }
    if (p.flags & ParameterInfo::kIsBypass)
    {
      ++bypasses;
      // A step count of 1 means two states, off and on.
      if (p.stepCount != 1)
      {
        records = "bypass parameter " + IdText(p.id) + " is not a two-state switch";
      }
    }
  }
  if (bypasses > 1)
  {
    records = "more than one bypass parameter";
  }
  effect.Check("parameters.records", "parameter records (" + std::to_string(params.size()) + " parameters)",
               records.empty(), records);
}

void CheckTexts(EffectUnderTest& effect, const PluginInstance& plugin)
{
  IEditController* c = plugin.Controller();
  std::string texts, mapping, roundTrip;
  for (const ParameterInfo& p : plugin.Parameters())
  {
    // Hosts show bypass and program changes themselves: their texts are optional.
    const bool textOptional = (p.flags & (ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange)) != 0;
    // The quarter points and the default are tried; a default equal to one of them only repeats
    // that value.
    for (double v : {0.0, 0.25, 0.5, 0.75, 1.0, p.defaultNormalizedValue})
    {
      String128 first{}, second{};
      // Without a text there is nothing to round-trip, so the rest of this value is skipped,
      // whether or not the text was optional.
      if (c->getParamStringByValue(p.id, v, first) != kResultOk)
      {
        if (!textOptional)
        {
          texts = "no text for " + IdText(p.id) + Format(" at %g", v);
        }
        continue;
      }
      ParamValue back = 0;
      // A value the controller cannot parse from its own text is not counted. A parsed value that
      // prints differently, or not at all, is.
      if (c->getParamValueByString(p.id, first, back) == kResultOk &&
          (c->getParamStringByValue(p.id, back, second) != kResultOk || !Str16Equal(first, second)))
      {
        roundTrip = IdText(p.id) + ": \"" + Utf8(first) + "\" reads back as \"" + Utf8(second) + "\"";
      }
      const double plain = c->normalizedParamToPlain(p.id, v);
      // Plain goes to normalised and back to plain. Close measures relative to plain, so for plain
      // 20000 a drift of up to 2e-5 passes.
      const double again = c->normalizedParamToPlain(p.id, c->plainParamToNormalized(p.id, plain));
      if (!std::isfinite(plain) || !Close(plain, again))
      {
        mapping = IdText(p.id) + Format(": plain %g", plain) + Format(" maps back to %g", again);
      }
    }
  }
  effect.Check("parameters.texts",
               "value texts at 0, 1/4, 1/2, 3/4, 1 and the default (optional for bypass and programs)", texts.empty(),
               texts);
  effect.Check("parameters.plain-mapping", "normalised to plain and back agree", mapping.empty(), mapping);
  effect.Check("parameters.text-round-trip", "value texts read back to the same text", roundTrip.empty(), roundTrip);
}

void CheckUnknownId(EffectUnderTest& effect, const PluginInstance& plugin)
{
  IEditController* c = plugin.Controller();
  const std::vector<ParameterInfo>& params = plugin.Parameters();
  // The starting id is decremented until no published parameter uses it, so the probe is always an
  // id the controller did not publish.
  ParamID unknown = 0x7FFFFFF0;
  while (std::any_of(params.begin(), params.end(), [&](const ParameterInfo& p) { return p.id == unknown; }))
  {
    --unknown;
  }
  String128 text{};
  effect.Check("parameters.unknown-id", "an unknown parameter id is refused",
               c->getParamStringByValue(unknown, 0.5, text) != kResultOk &&
                 c->setParamNormalized(unknown, 0.5) != kResultOk);
}

void CheckSettingValues(EffectUnderTest& effect, const PluginInstance& plugin)
{
  IEditController* c = plugin.Controller();
  std::string nonFinite, ends;
  for (const ParameterInfo& p : plugin.Parameters())
  {
    if (p.flags & ParameterInfo::kIsReadOnly)
    {
      continue;
    }
    // before is read ahead of any write, so a non-finite write that moves the value shows as a
    // difference.
    const double before = c->getParamNormalized(p.id);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    {
      c->setParamNormalized(p.id, bad);
    }
    const double after = c->getParamNormalized(p.id);
    // Negated equality also flags a NaN reading, since NaN equals nothing.
    if (!(after == before))
    {
      nonFinite = IdText(p.id) + Format(" went from %g", before) + Format(" to %g", after);
    }
    const bool low = c->setParamNormalized(p.id, 0.0) == kResultOk;
    const double atLow = c->getParamNormalized(p.id);
    const bool high = c->setParamNormalized(p.id, 1.0) == kResultOk;
    const double atHigh = c->getParamNormalized(p.id);
    // Only a set the controller accepted must land within 1e-6 of its end; a refused set is not
    // checked.
    if ((low && std::fabs(atLow) > 1e-6) || (high && std::fabs(atHigh - 1.0) > 1e-6))
    {
      ends = IdText(p.id) + Format(" reads %g", atLow) + Format(" and %g at the ends", atHigh);
    }
    // Each parameter goes back to its default before the next one is tried.
    c->setParamNormalized(p.id, p.defaultNormalizedValue);
  }
  effect.Check("parameters.non-finite-values", "setParamNormalized ignores values that are not finite",
               nonFinite.empty(), nonFinite);
  effect.Check("parameters.range-ends", "setParamNormalized reaches both ends of every range", ends.empty(), ends);
}

}  // namespace

void CheckParameters(EffectUnderTest& effect)
{
  // All four checks share one instance in this order. CheckSettingValues writes values, and
  // running it last means the earlier checks read the instance as it was made.
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  CheckRecords(effect, *plugin);
  CheckTexts(effect, *plugin);
  CheckUnknownId(effect, *plugin);
  CheckSettingValues(effect, *plugin);
}

}  // namespace qohost
