/*
 * Maps a host's reported name to a HostId by case-insensitive substring search, and an id back to
 * a short display name. Both use fixed tables.
 */
#include "core/HostId.h"

#include "core/Trace.h"

#include <cstring>
#include <string>

namespace {
// A lower-case fragment of a host name, and the id it selects.
struct HostMatch
{
  const char* text;
  HostId id;
};

// Order matters: the first text found in the name decides.
constexpr HostMatch kHostMatches[] = {
  {"cubase", HostCubase},
  {"reaper", HostReaper},
  {"nuendo", HostNuendo},
  {"cakewalk", HostSonar},
  {"samplitude", HostSamplitude},
  {"fruity", HostFLStudio},
  {"live", HostLive},
  {"melodyne", HostMelodyne},
  {"vstmanlib", HostVSTScanner},
  {"aulab", HostAULab},
  {"garageband", HostGarageBand},
  {"forte", HostForte},
  {"chainer", HostChainer},
  {"audition", HostAudition},
  {"orion", HostOrion},
  {"sawstudio", HostSAWStudio},
  {"logic", HostLogic},
  {"digital", HostDigitalPerformer},
  {"audiomulch", HostAudioMulch},
  {"presonus", HostStudioOne},
  {"vst3plugintesthost", HostVST3PluginTestHost},
  {"protools", HostProTools},
  {"ardour", HostArdour},
  {"standalone", HostStandalone},
};

struct HostName
{
  HostId id;
  const char* name;
};

// Display names by id. An id missing here, such as HostNotDetected, is shown as "Unknown".
constexpr HostName kHostNames[] = {
  {HostReaper, "Reaper"},
  {HostProTools, "ProTools"},
  {HostCubase, "Cubase"},
  {HostNuendo, "Nuendo"},
  {HostSonar, "Sonar"},
  {HostVegas, "Vegas"},
  {HostFLStudio, "FLStudio"},
  {HostSamplitude, "Samplitude"},
  {HostLive, "Live"},
  {HostVSTScanner, "VSTScanner"},
  {HostAULab, "AULab"},
  {HostForte, "Forte"},
  {HostChainer, "Chainer"},
  {HostAudition, "Audition"},
  {HostOrion, "Orion"},
  {HostSAWStudio, "SAWStudio"},
  {HostLogic, "Logic"},
  {HostGarageBand, "GarageBand"},
  {HostDigitalPerformer, "DigitalPerformer"},
  {HostStandalone, "Standalone"},
  {HostAudioMulch, "AudioMulch"},
  {HostStudioOne, "StudioOne"},
  {HostVST3PluginTestHost, "VST3PluginTestHost"},
  {HostArdour, "Ardour"},
};
}  // namespace

// A null name, or one matching no fragment, gives HostUnknown. For example, "MyLiveRack"
// lower-cases to "myliverack", which contains "live" and so gives HostLive.
HostId DetectHost(const char* hostName)
{
  if (!hostName) return HostUnknown;
  // Sized to the name, so a name of any length is lower-cased whole.
  std::string lower(std::strlen(hostName), '\0');
  CopyLowerCase(&lower[0], hostName);
  for (const HostMatch& match : kHostMatches)
  {
    if (std::strstr(lower.c_str(), match.text)) return match.id;
  }
  return HostUnknown;
}

// out must hold kHostDisplayNameSize bytes. Ids are unique in the table, so at most one entry
// matches.
void HostDisplayName(int hostId, char* out)
{
  const char* name = "Unknown";
  for (const HostName& entry : kHostNames)
  {
    if (entry.id == hostId) name = entry.name;
  }
  std::strcpy(out, name);
}
