#pragma once
// qo-host validate's checks of the editor view.

#include <functional>
#include <string>

#include "hosts/qo-host/PluginInstance.h"

namespace qohost {

struct CheckOutput
{
  // One check: its name, whether it passed and, for a failure, why.
  std::function<void(const std::string& name, bool ok, const std::string& detail)> check;
  // A line of its own, such as a skipped check.
  std::function<void(const std::string& text)> line;
};

// The editor view of new instances of class cid: the names createView
// answers, the view's size, its platform types, an attach to a type it does
// not support, removal, and a view that outlives its instance.
void CheckEditorView(IPluginFactory* factory, const char8* cid, HostContext& host, const CheckOutput& out);

}  // namespace qohost
