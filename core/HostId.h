/*
 * Numeric ids of the recognised hosts, detection from a name, and lookup of a display name. Some
 * numbers are skipped, so the ids are not contiguous. HostNotDetected is separate from
 * HostUnknown, which DetectHost returns when nothing matches.
 */
#pragma once

#include <cstdint>

// The host programs the plug-in recognises.
enum HostId : int32_t
{
  HostNotDetected = -1,
  HostUnknown = 0,
  HostReaper = 1,
  HostProTools = 2,
  HostCubase = 3,
  HostNuendo = 4,
  HostSonar = 5,
  HostVegas = 6,
  HostFLStudio = 7,
  HostSamplitude = 8,
  HostLive = 9,
  HostMelodyne = 12,
  HostVSTScanner = 13,
  HostAULab = 14,
  HostForte = 15,
  HostChainer = 16,
  HostAudition = 17,
  HostOrion = 18,
  HostSAWStudio = 20,
  HostLogic = 21,
  HostGarageBand = 22,
  HostDigitalPerformer = 23,
  HostStandalone = 24,
  HostAudioMulch = 25,
  HostStudioOne = 26,
  HostVST3PluginTestHost = 27,
  HostArdour = 28,
};

// Room HostDisplayName needs: "VST3PluginTestHost" and its end.
constexpr int kHostDisplayNameSize = 19;

HostId DetectHost(const char* hostName);
void HostDisplayName(int hostId, char* out);
