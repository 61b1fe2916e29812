// NewPlugIn's work: the plug-in's group, made and initialised.

#include "platform/rtaslib/RtasGroup.h"
#include "platform/rtaslib/RtasModule.h"

namespace rtas {

CEffectGroup* NewPlugInGroup()
{
  CEffectGroup* group = nullptr;
  try
  {
    group = CreateEffectGroup();
    if (group) group->Initialize();
    return group;
  }
  catch (...)
  {
    delete group;
    return nullptr;
  }
}

}  // namespace rtas
