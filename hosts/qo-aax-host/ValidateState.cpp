// state.*: the chunk: its identifier, round trips into a fresh instance,
// comparison, and chunks to refuse.

#include "hosts/qo-aax-host/Validate.h"

namespace qoaax {

namespace {

// Values follow the order of ParameterIds, so the vectors of two instances compare element by
// element.
std::vector<double> Values(HostInstance& instance)
{
  std::vector<double> values;
  for (const std::string& id : instance.ParameterIds()) values.push_back(instance.NormalizedValue(id));
  return values;
}

// Skips the master bypass, which keeps the value it had before.
void Randomize(HostInstance& instance, qohost::Rng& noise)
{
  char bypass[64] = {};
  instance.Parameters()->GetMasterBypassParameter(bypass, sizeof bypass);
  for (const std::string& id : instance.ParameterIds())
  {
    if (id != bypass) instance.Parameters()->ApplyHostParameterChange(id.c_str(), noise.Uniform());
  }
}

// True only when the call succeeds and reports equal; equal starts false, so a call that sets
// nothing reads as unequal.
bool Compares(HostInstance& instance, const std::vector<uint8_t>& chunk)
{
  bool equal = false;
  return instance.Parameters()->CompareStateChunk(AsChunk(chunk), &equal) == AAX_SUCCESS && equal;
}

}  // namespace

void CheckState(ModuleUnderTest& m)
{
  std::unique_ptr<HostInstance> a = m.MakeInstance(m.MainComponent());
  std::unique_ptr<HostInstance> b = m.MakeInstance(m.MainComponent());
  if (!a || !b) return;
  AAX_IEffectParameters* pa = a->Parameters();
  AAX_IEffectParameters* pb = b->Parameters();
  int32_t chunks = 0;
  pa->GetNumberOfChunks(&chunks);
  AAX_CTypeID id = 0;
  const AAX_Result first = pa->StateChunkId(0, &id);
  // Starts at 1, so a refusal that leaves it untouched fails the check; the refusal must write 0.
  AAX_CTypeID beyondId = 1;
  const AAX_Result beyond = pa->StateChunkId(chunks, &beyondId);
  m.Check("state.chunk-id", "chunk 0 has an identifier; an index past the chunks is refused",
          chunks >= 1 && first == AAX_SUCCESS && beyond == AAX_ERROR_INVALID_CHUNK_INDEX && beyondId == 0,
          std::to_string(chunks) + " chunks, results " + std::to_string(first) + ", " + std::to_string(beyond));

  qohost::Rng noise(13);
  Randomize(*a, noise);
  AAX_Result written = AAX_SUCCESS;
  // The randomized chunk is read back into the same instance before the chunk used for the round
  // trip is written.
  const std::vector<uint8_t> randomChunk = a->WriteChunk(written);
  // Its own chunk brings the instance's host parameters to the values the
  // chunk holds, and the effect to a state it keeps (linked values follow).
  pa->ReadStateChunk(id, AsChunk(randomChunk));
  // Changes queued by the read are applied before values are compared or written.
  a->Automation().ApplyPending(pa);
  const std::vector<uint8_t> chunk = a->WriteChunk(written);
  const AAX_Result read = pb->ReadStateChunk(id, AsChunk(chunk));
  b->Automation().ApplyPending(pb);
  AAX_Result rewritten = AAX_SUCCESS;
  // Passes only if both the host values and the bytes of b's rewritten chunk match.
  m.Check("state.round-trip", "a chunk read into a fresh instance gives the same host values and the same chunk",
          written == AAX_SUCCESS && read == AAX_SUCCESS && Values(*a) == Values(*b) &&
            b->WriteChunk(rewritten) == chunk,
          "write " + std::to_string(written) + ", read " + std::to_string(read));
  // The lambda runs at once. It compares before randomizing b, and the generator carries on from
  // the draws made for a.
  m.Check("state.compare", "a chunk compares equal with its instance, and unequal once a value changed", [&] {
    const bool before = Compares(*b, chunk);
    Randomize(*b, noise);
    return before && !Compares(*b, chunk);
  }());

  // b's randomized values are the baseline for the refusal checks that follow.
  const std::vector<double> kept = Values(*b);
  // Starts at 1, so a refusal must write 0.
  int32_t size = 1;
  // Flips the low bit of each byte, so the identifier always differs from id.
  const AAX_CTypeID foreign = id ^ 0x01010101u;
  const AAX_Result sizeResult = pb->StateChunkSize(foreign, &size);
  // The same data under the foreign identifier. The check expects this chunk to compare equal as
  // well.
  const std::vector<uint8_t> foreignChunk = MakeChunk(foreign, AsChunk(chunk)->fData, AsChunk(chunk)->fSize);
  const AAX_Result foreignRead = pb->ReadStateChunk(foreign, AsChunk(foreignChunk));
  m.Check("state.foreign-id", "a foreign chunk identifier is refused with nothing changed, and compares equal",
          sizeResult == AAX_ERROR_INVALID_CHUNK_ID && size == 0 && foreignRead == AAX_ERROR_INVALID_CHUNK_ID &&
            Values(*b) == kept && Compares(*b, foreignChunk));

  std::vector<uint8_t> shortChunk = MakeChunk(id, AsChunk(chunk)->fData, 8);
  std::vector<uint8_t> negativeChunk = MakeChunk(id, nullptr, 0);
  // The size field is overwritten after the chunk is built, giving a chunk that claims -1 data
  // bytes.
  reinterpret_cast<AAX_SPlugInChunk*>(negativeChunk.data())->fSize = -1;
  const AAX_Result shortRead = pb->ReadStateChunk(id, AsChunk(shortChunk));
  const AAX_Result negativeRead = pb->ReadStateChunk(id, AsChunk(negativeChunk));
  // Anything a refused read queued is applied before values are compared, so such a change would
  // show.
  b->Automation().ApplyPending(pb);
  m.Check("state.short-chunks", "chunks of 8 and of -1 data bytes are refused with nothing changed",
          shortRead != AAX_SUCCESS && negativeRead != AAX_SUCCESS && Values(*b) == kept,
          "results " + std::to_string(shortRead) + ", " + std::to_string(negativeRead));
  m.Check("state.short-compare", "a chunk of 8 data bytes does not compare equal", !Compares(*b, shortChunk));
}

}  // namespace qoaax
