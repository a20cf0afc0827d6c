#pragma once
// The sound and music files of the fuzz seeds beyond the plain ones: each
// variant of the containers the decoders accept, so that fuzzing starts from
// every branch of their readers rather than only the common one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/writers/WavWriter.h"

namespace writers {

struct AudioVariant {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A short FLAC tone with a seek table of that many points.
std::vector<uint8_t> FlacWithSeekTable(uint32_t points);

// Chunks a WAV may carry beside its format and samples.
WavChunk FactChunk(uint32_t sampleCount);
// A "LIST" chunk of type "INFO" with one text entry of the given length
// (odd lengths give the entry and the chunk a pad byte).
WavChunk ListInfoChunk(size_t textLength);
// A sampler chunk with loops sample loops, whose count field says countField.
WavChunk SamplerChunk(uint32_t loops, uint32_t countField);
// A cue chunk of points cue points.
WavChunk CueChunk(uint32_t points);

// RIFF WAVs with fact, LIST, smpl and cue chunks and with chunk sizes of 0,
// odd or past the end; the same samples in Wave64 and RF64.
std::vector<AudioVariant> WavVariants();
// FLAC streams coded in every way the FLAC writer offers, streams whose
// stream information has odd fields, and with the other metadata blocks
// before the frames.
std::vector<AudioVariant> FlacVariants();
// MPEG audio of free bitrate, Layer I and Layer II, behind an ID3v2 tag, and
// followed by junk.
std::vector<AudioVariant> Mp3Variants();
// Tracks of 4 MiB whose decoders could read on for long: a FLAC stream whose
// metadata never ends (the stream information not marked last, then zeros), a
// FLAC and an MP3 track followed by zeros, and one MP3 frame header followed
// by zeros; and those that made decoders work far more than they read: a
// FLAC seek table of 16 MiB, MP3 free-format headers that never pair up
// before a tone, MS and IMA ADPCM tracks read a few bytes at a time, and a
// WAV whose data size is unknown (0xFFFFFFFF).
std::vector<AudioVariant> MusicStallVariants();

// Writes them under folder: every variant (the stalls too) for the music
// target after the byte that names the track, the WAVs for the two
// sound-effect targets.
void WriteAudioSeeds(const std::filesystem::path& folder);

}  // namespace writers
