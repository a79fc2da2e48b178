#pragma once
// Seeds for the map and recording fuzzers, written by make_corpus.

#include <filesystem>

namespace stickpuff::fuzz {

// CORPUS/tmx/* and CORPUS/tmj/*: small maps in every tile layer form Tiled
// writes, with external and embedded tilesets, groups and hidden layers, and
// near misses of each (short or damaged data, flipped tiles, ids in no
// tileset, chunks, zstd, two starts, a missing tileset, groups nested too deep).
void WriteMapSeeds(const std::filesystem::path& corpus);

// CORPUS/recording/*: recordings on the built-in level and on another, with
// restarts, one from before recordings named their level, a hand-written
// script, and near misses of their lines.
void WriteRecordingSeeds(const std::filesystem::path& corpus);

}  // namespace stickpuff::fuzz
