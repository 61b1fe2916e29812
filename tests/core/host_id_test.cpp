/*
 * Checks that DetectHost picks a host id by searching a host's name for known texts in a fixed
 * order, with upper and lower case both matching, as "REAPER64" and "Reaper Live" show. It also
 * checks that HostDisplayName writes a terminated display name for some ids and "Unknown" for
 * every other id.
 */
#include "core/HostId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// One row: a host name, which may be null, and the id DetectHost should return for it.
struct DetectCase
{
  const char* name;
  HostId expected;
};

TEST(DetectHost, RecognisesHostNames)
{
  const DetectCase cases[] = {
    {"Cubase 8", HostCubase},
    {"REAPER64", HostReaper},
    {"Nuendo", HostNuendo},
    {"Cakewalk SONAR", HostSonar},
    {"Samplitude Pro X", HostSamplitude},
    {"Fruity Wrapper", HostFLStudio},
    {"Ableton Live 9", HostLive},
    {"Melodyne", HostMelodyne},
    {"vstmanlib", HostVSTScanner},
    {"AULab", HostAULab},
    {"GarageBand", HostGarageBand},
    {"Forte 4", HostForte},
    {"Chainer", HostChainer},
    {"Adobe Audition", HostAudition},
    {"Orion", HostOrion},
    {"SAWStudio", HostSAWStudio},
    {"Logic Pro", HostLogic},
    {"Digital Performer", HostDigitalPerformer},
    {"AudioMulch", HostAudioMulch},
    {"PreSonus Studio One", HostStudioOne},
    {"VST3PluginTestHost", HostVST3PluginTestHost},
    {"ProTools", HostProTools},
    {"Ardour", HostArdour},
    {"Standalone", HostStandalone},
    // The earlier text in the search order wins.
    {"Cubase and Nuendo", HostCubase},
    {"Reaper Live", HostReaper},
    {"Live Chainer", HostLive},
    // No match.
    {"Pro Tools", HostUnknown},
    {"Vegas Pro", HostUnknown},
    {"", HostUnknown},
    {nullptr, HostUnknown},
  };
  for (const DetectCase& c : cases)
  {
    EXPECT_EQ(DetectHost(c.name), c.expected) << (c.name ? c.name : "(null)");
  }
}

// A match 300 bytes into the name is still found, and 255 bytes with no known text give
// HostUnknown.
TEST(DetectHost, LongNamesAreSearchedWhole)
{
  const std::string name = std::string(300, 'x') + "ARDOUR";
  EXPECT_EQ(DetectHost(name.c_str()), HostArdour);
  EXPECT_EQ(DetectHost(std::string(255, 'x').c_str()), HostUnknown);
}

// Melodyne is detected but has no display name here, so it reads "Unknown", as do the bare ids 10,
// 19 and 29.
TEST(HostDisplayName, NamesEveryKnownHostAndUnknownOtherwise)
{
  const struct
  {
    int id;
    const char* name;
  } cases[] = {
    {HostReaper, "Reaper"},   {HostVegas, "Vegas"},
    {HostLive, "Live"},       {HostVST3PluginTestHost, "VST3PluginTestHost"},
    {HostArdour, "Ardour"},   {HostMelodyne, "Unknown"},
    {HostUnknown, "Unknown"}, {HostNotDetected, "Unknown"},
    {10, "Unknown"},          {19, "Unknown"},
    {29, "Unknown"},
  };
  for (const auto& c : cases)
  {
    // The spare room is filled with '#', so the comparison passes only if HostDisplayName wrote
    // its own terminator.
    char out[kHostDisplayNameSize + 8];
    std::fill(std::begin(out), std::end(out), '#');
    HostDisplayName(c.id, out);
    EXPECT_STREQ(out, c.name) << c.id;
  }
}

}  // namespace
