#pragma once

// The compact Unicode tables under Text, made at build time from utf8proc's data by
// UnicodeTableGenerator (so they hold utf8proc's Unicode version). Not part of the API.

#include <cstdint>

namespace text::unicode_internal::tables {

// Two stages: kStage1[scalar >> kBlockShift] is where the scalar's block of entries starts in
// kStage2.
inline constexpr int kBlockShift = 7;
extern const std::uint16_t kStage1[];
extern const std::uint32_t kStage2[];

// An entry of kStage2.
inline constexpr std::uint32_t kCombiningClassMask = 0xFF;
inline constexpr int kBreakClassShift = 8;
inline constexpr std::uint32_t kBreakClassMask = 0x1F;
inline constexpr std::uint32_t kDecomposes = 1u << 13;
inline constexpr int kDecompositionLengthShift = 14;
inline constexpr std::uint32_t kDecompositionLengthMask = 0x7;
inline constexpr int kDecompositionOffsetShift = 17;

// The full canonical decompositions, each part a scalar (bits 0-20) with its combining class
// (bits 24-31).
extern const std::uint32_t kDecompositions[];
// The parts of kDecompositions spelled in UTF-8 one after another: part i begins at byte
// kDecompositionsInUTF8Offsets[i] (and the last one ends at the offset after it).
extern const unsigned char kDecompositionsInUTF8[];
extern const std::uint16_t kDecompositionsInUTF8Offsets[];

// Extended grapheme cluster boundaries as utf8proc decides them: a state machine whose states are
// break classes to begin with. kBreakTransitions[state][class of the next scalar] holds the next
// state (bits 0-4) and, in bit 7, whether a boundary comes before that scalar.
inline constexpr int kBreakClasses = 32;
inline constexpr std::uint8_t kBoundaryBefore = 0x80;
inline constexpr std::uint8_t kStateMask = 0x1F;
extern const std::uint8_t kBreakTransitions[kBreakClasses][kBreakClasses];

// What a scalar's class decides whatever came before it: the state after it (0 when that depends
// on the state before), and whether a boundary comes before it (0 never, 1 always, 2 it depends).
extern const std::uint8_t kStateAfterClass[kBreakClasses];
extern const std::uint8_t kBoundaryBeforeClass[kBreakClasses];

// Regional indicators (four bytes of UTF-8 each) pair up from the start of their run; the state
// after one depends only on whether it opens a pair or closes one.
extern const std::uint8_t kRegionalIndicatorClass;
extern const std::uint8_t kStateAfterOddRegionalIndicator;
extern const std::uint8_t kStateAfterEvenRegionalIndicator;

}  // namespace text::unicode_internal::tables
