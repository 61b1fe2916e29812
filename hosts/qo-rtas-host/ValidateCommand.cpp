// qo-rtas-host validate: one line per check ("pass", "FAIL" or "skip", its
// identifier, what it checks); exit status 1 after a failure.

#include "hosts/qo-rtas-host/RtasHost.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Report.h"
#include "hosts/shared/Rng.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qortas {
namespace {

// Every test signal is this many frames long. Block sizes that do not divide it leave a shorter
// last block; with 256, for example, the renders are three blocks of 256 and one of 232.
constexpr int32_t kFrames = 1000;

using Channels = std::vector<std::vector<float>>;

Channels Noise(int32_t channels, uint64_t seed)
{
  qohost::Rng rng(seed);
  Channels audio(channels, std::vector<float>(kFrames));
  for (auto& channel : audio)
  {
    for (float& s : channel) s = rng.Sample();
  }
  return audio;
}

// The channel pointers are reset to the running offset before each call, so the process reads and
// writes the caller's buffers in place. The output has as many channels as the input, and because
// in is a copy, the caller's signal is unchanged whatever the process does to its inputs.
Channels Render(rtas::CEffectProcess* process, Channels in, int32_t block)
{
  Channels out(in.size(), std::vector<float>(kFrames, 0.0f));
  std::vector<float*> inputs(in.size()), outputs(in.size());
  for (int32_t done = 0; done < kFrames; done += block)
  {
    for (size_t c = 0; c < in.size(); ++c)
    {
      inputs[c] = in[c].data() + done;
      outputs[c] = out[c].data() + done;
    }
    // The last call takes only the remainder: block 300 gives calls of 300, 300, 300 and 100.
    process->RenderRealTime(inputs.data(), outputs.data(), kFrames - done < block ? kFrames - done : block);
  }
  return out;
}

bool Finite(const Channels& audio)
{
  for (const auto& channel : audio)
  {
    for (float s : channel)
    {
      if (!std::isfinite(s)) return false;
    }
  }
  return true;
}

std::vector<int32_t> ControlValues(rtas::CEffectProcess* process)
{
  std::vector<int32_t> values;
  for (int32_t i = 1; i <= process->ControlCount(); ++i) values.push_back(process->Control(i)->GetControlValue());
  return values;
}

std::vector<uint8_t> WriteChunk(rtas::CEffectProcess* process, int32_t id)
{
  int32_t size = 0;
  // Returns empty on any error or when the reported size cannot hold the header. The buffer is
  // sized to the reported size and stamped with the id before WriteStateChunk fills it.
  if (process->StateChunkSize(id, &size) != 0 || size < rtas::kChunkHeaderSize) return {};
  std::vector<uint8_t> bytes(size);
  auto* chunk = reinterpret_cast<rtas::SFicPlugInChunk*>(bytes.data());
  rtas::SetChunkId(chunk, id);
  if (process->WriteStateChunk(id, chunk) != 0) return {};
  return bytes;
}

void CheckType(qohost::Report& report, const rtas::CEffectType* type)
{
  const std::string prefix = FourCCText(type->TypeId()) + ".";
  const int32_t channels = rtas::CEffectType::StemChannels(type->InputStem());
  std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, 44100, 0);
  report.Check(prefix + "instance", "the type's creator makes a process", process != nullptr);
  if (!process) return;
  // These are fixed expectations for this module: exactly 18 controls, with the master bypass at
  // index 1 carrying the id bypa.
  report.Check(prefix + "controls", "18 controls, the master bypass first",
               process->ControlCount() == 18 && process->MasterBypassControlIndex() == 1 &&
                 process->Control(1)->Id() == rtas::FourCC("bypa"));

  const Channels in = Noise(channels, 7);
  Channels whole = Render(process.get(), in, kFrames);
  report.Check(prefix + "render", "a block renders finite audio that differs from the input",
               Finite(whole) && whole != in);
  // A second fresh instance renders the same input in blocks of its MaximumRTBlock. Both renders
  // start from a freshly made instance, so any difference comes from how the signal was split into
  // blocks.
  std::unique_ptr<rtas::CEffectProcess> small = MakeInstance(type, 44100, 0);
  report.Check(prefix + "render-block-sizes", "one long block equals blocks of the host quantum",
               Render(small.get(), in, small->MaximumRTBlock()) == whole);
  // INT32_MAX sets the master bypass and INT32_MIN clears it again, so the checks that follow run
  // unbypassed.
  process->HostSetControlValue(1, INT32_MAX);
  report.Check(prefix + "bypass", "a bypassed block is an exact copy", Render(process.get(), in, 256) == in);
  process->HostSetControlValue(1, INT32_MIN);

  // A host change of every control to its maximum and back to its default lands.
  bool landed = true;
  // The loop starts at 2 so the bypass is left alone. Each control is read back after being set to
  // INT32_MAX and is then returned to its default, so the state checks below start from defaults.
  for (int32_t i = 2; i <= process->ControlCount(); ++i)
  {
    rtas::CPluginControl* control = process->Control(i);
    process->HostSetControlValue(i, INT32_MAX);
    landed = landed && control->GetControlValue() == INT32_MAX;
    process->HostSetControlValue(i, control->GetDefaultValue());
  }
  report.Check(prefix + "control-changes", "host changes of every control are taken", landed);

  const int32_t id = type->PlugInId();
  // Control 13 is moved away from its default before the chunk is written. This way a fresh
  // instance's state differs from the chunk, and the round-trip check has a mismatch to detect
  // first.
  process->HostSetControlValue(13, process->Control(13)->AsContinuous()->ContinuousToControl(-9.5));
  std::vector<uint8_t> chunk = WriteChunk(process.get(), id);
  report.Check(prefix + "chunk-size", "the state chunk is 192 bytes",
               chunk.size() == 192 && rtas::ChunkSize(reinterpret_cast<rtas::SFicPlugInChunk*>(chunk.data())) == 192);
  // The remaining checks read the record in place from chunk's bytes, so they need the whole 192.
  if (chunk.size() != 192) return;
  auto* record = reinterpret_cast<rtas::SFicPlugInChunk*>(chunk.data());
  std::unique_ptr<rtas::CEffectProcess> fresh = MakeInstance(type, 44100, 0);
  bool equal = true;
  // The fresh instance must report a mismatch before ReadStateChunk. After it, the instance must
  // report a match and write back byte-for-byte the same chunk.
  const bool differs = fresh->CompareStateChunk(record, &equal) == 0 && !equal;
  fresh->ReadStateChunk(id, record);
  report.Check(prefix + "chunk-round-trip", "a fresh instance takes the chunk and then matches it",
               differs && fresh->CompareStateChunk(record, &equal) == 0 && equal &&
                 WriteChunk(fresh.get(), id) == chunk);
  int32_t size = 0;
  // Both asking for the size under another four-character id and reading the record under it must
  // return kChunkRangeErr.
  report.Check(prefix + "chunk-foreign", "a foreign chunk id is refused",
               fresh->StateChunkSize(rtas::FourCC("Othr"), &size) == rtas::kChunkRangeErr &&
                 fresh->ReadStateChunk(rtas::FourCC("Othr"), record) == rtas::kChunkRangeErr);
  // Only the header bytes are kept, and the size field is set to 12. The control values are
  // captured first so the check can confirm that a refused read leaves every one of them
  // unchanged.
  std::vector<uint8_t> damaged(chunk.begin(), chunk.begin() + rtas::kChunkHeaderSize);
  rtas::SetChunkSize(reinterpret_cast<rtas::SFicPlugInChunk*>(damaged.data()), 12);
  const std::vector<int32_t> before = ControlValues(fresh.get());
  report.Check(prefix + "chunk-damaged", "a chunk whose size is below its header is refused and changes nothing",
               fresh->ReadStateChunk(id, reinterpret_cast<rtas::SFicPlugInChunk*>(damaged.data())) ==
                   rtas::kChunkRangeErr &&
                 ControlValues(fresh.get()) == before);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeFrame(int width, int height)
{
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = GetModuleHandleA(nullptr);
  frameClass.lpszClassName = "QoRtasHostFrame";
  // This runs once per type. After the first call the class already exists, and CreateWindowA
  // finds it by name whether or not this registration succeeds.
  RegisterClassA(&frameClass);
  RECT r{0, 0, width, height};
  // The rectangle is grown to cover the frame borders, so the client area, not the whole window,
  // is width by height.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowA("QoRtasHostFrame", "qo-rtas-host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                       r.bottom - r.top, nullptr, nullptr, frameClass.hInstance, nullptr);
}

void CheckEditor(qohost::Report& report, const rtas::CEffectType* type)
{
  const std::string prefix = FourCCText(type->TypeId()) + ".";
  std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, 44100, 0);
  rtas::Rect rect{};
  process->ViewRect(&rect);
  // A view rectangle of zero width and height is read as no editor, and the editor checks become a
  // single skip line.
  if (rect.right == 0 && rect.bottom == 0)
  {
    report.Skip(prefix + "editor", "the module shows no editor");
    return;
  }
  report.Check(prefix + "view-rect", "the view is 700 x 368", rect.right == 700 && rect.bottom == 368);
  rtas::CPlugInView* view = process->HostOpenView();
  report.Check(prefix + "view", "the view holds one custom view", view && view->SubviewCount() == 1);
  HWND frame = MakeFrame(800, 500);
  process->SetViewPort(frame);
  // The plug-in's window is found among the frame's children by class name. Its screen rectangle
  // is mapped into the frame's client coordinates for comparison.
  HWND child = FindWindowExA(frame, nullptr, "PlugLocal", nullptr);
  RECT at{};
  if (child)
  {
    GetWindowRect(child, &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
  }
  // Within the 800 x 500 client area, a centred 700 x 368 editor at the bottom sits at left (800 -
  // 700) / 2 = 50 and top 500 - 368 = 132. The PlugLocal window must also have a child window of
  // its own.
  report.Check(prefix + "editor-open", "the editor opens at the bottom of the host window, centred",
               child && at.left == 50 && at.top == 132 && at.right - at.left == 700 && at.bottom - at.top == 368 &&
                 FindWindowExA(child, nullptr, nullptr, nullptr) != nullptr);
  // Setting a null port must remove the PlugLocal window from the frame.
  process->SetViewPort(nullptr);
  report.Check(prefix + "editor-close", "detaching the port closes the editor's window",
               FindWindowExA(frame, nullptr, "PlugLocal", nullptr) == nullptr);
  // The view is closed and the process destroyed before the frame they were attached to is
  // destroyed.
  process->HostCloseView();
  process.reset();
  DestroyWindow(frame);
}

}  // namespace

int RunValidate(const std::vector<std::string>& args)
{
  std::string path;
  std::string error;
  if (!qohost::ReadCommandLine(args, {{}, {{"MODULE", &path}}}, error))
  {
    return qohost::UsageError("qo-rtas-host validate", error);
  }
  qohost::Report report;
  std::unique_ptr<LoadedModule> module = LoadedModule::Load(path, error);
  // A failed load is still reported as a check, with error as its detail. It ends the run, since
  // every later check needs the group.
  report.Check("module.load", "the module loads and NewPlugIn gives a group", module != nullptr, error);
  if (!module) return report.Finish();
  report.Check("module.exports", "the four exports are there", module->MissingExports().empty());
  rtas::CEffectGroup* group = module->Group();
  // Both names must match exactly, including the trailing newline.
  report.Check("group.names", "maker and product are named",
               group->ManufacturerNames() == "Quorla\n" && group->ProductNames() == "QuorlaOrvane\n");
  // Type 0 must have input stem 0 and type 1 input stem 1. Group(1) is indexed only after
  // TypeCount has been confirmed as 2, because && stops at the first false condition.
  report.Check("group.types", "a mono and a stereo type",
               group->TypeCount() == 2 && group->Type(0)->InputStem() == 0 && group->Type(1)->InputStem() == 1);
  for (int32_t t = 0; t < group->TypeCount(); ++t)
  {
    // CheckEditor runs even when CheckType returned early for the same type.
    CheckType(report, group->Type(t));
    CheckEditor(report, group->Type(t));
  }
  return report.Finish();
}

}  // namespace qortas
