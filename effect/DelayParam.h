/*
 * Indexes the effect's parameters from 0 in order; DelayParamCount, last, gives how many there
 * are.
 */
#pragma once

#include <cstdint>

enum DelayParam : int32_t
{
  LeftDelayTime = 0,
  RightDelayTime,
  LinkDelayTime,
  LeftFeedback,
  RightFeedback,
  LinkDelayFeedback,
  LeftDelayTimeSync,
  RightDelayTimeSync,
  LfoFrequency,
  LfoModAmount,
  Vintage,
  InputLevel,
  DryWet,
  LeftFeedbackPan,
  RightFeedbackPan,
  LeftDelayPan,
  RightDelayPan,
  DelayParamCount
};
