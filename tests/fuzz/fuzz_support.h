// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared pieces of the fuzz targets: property checks that abort with a readable reason (which
// libFuzzer reports as a crash, saving the input), the decimal mark taken from an input byte,
// and the x87 mode of a hostile caller.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "calc/failure.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: property violated: %s\n%s\n", file, line, condition,
               detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// A text as a C string literal would show it, so that blanks, control bytes and bytes
// outside ASCII are visible in a report.
inline std::string Shown(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown + "\"";
}

// The DecimalMark for an input byte: the byte itself when it is printable ASCII other than
// the space (so odd marks such as "E", "+" or a digit are reached too), else "," or ".".
inline char MarkFrom(std::uint8_t byte) {
  if (byte > 0x20 && byte < 0x7F) return static_cast<char>(byte);
  return (byte & 1) != 0 ? ',' : '.';
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

#if defined(__x86_64__) || defined(__i386__)

inline std::uint16_t X87ControlWord() {
  std::uint16_t control_word;
  asm volatile("fnstcw %0" : "=m"(control_word)::"memory");
  return control_word;
}

// The exception flags of the x87 status word (invalid, denormal, zero divide, overflow,
// underflow, precision).
inline std::uint16_t X87ExceptionFlags() {
  std::uint16_t status_word;
  asm volatile("fnstsw %0" : "=m"(status_word)::"memory");
  return status_word & 0x3F;
}

// Clears pending flags first, so that an unmasked exception cannot trap at the load.
inline void SetX87ControlWord(std::uint16_t control_word) {
  asm volatile("fnclex\n\tfldcw %0" ::"m"(control_word) : "memory");
}

// Modes a caller may have set before a calculation; none of them may change a digit. Bits 8-9
// are the precision (11: 64-bit, 10: 53-bit, 00: 24-bit), bits 10-11 the rounding (00 nearest,
// 01 down, 10 up, 11 toward zero), bits 0-5 the exception masks.
inline constexpr std::uint16_t kDefaultX87Mode = 0x037F;
inline constexpr std::uint16_t kCallerX87Modes[] = {
    kDefaultX87Mode,
    0x067F,  // 53-bit, round down
    0x087F,  // 24-bit, round up
    0x0F7F,  // 64-bit, toward zero
    0x0272,  // 53-bit, nearest, invalid, zero divide and overflow unmasked (they would trap)
};

// Sets a caller's mode for its lifetime and, on the way out, checks that the calculation left
// that mode in place and no exception flag set; then returns to the default mode.
class HostileCaller {
 public:
  explicit HostileCaller(std::size_t choice)
      : mode_(kCallerX87Modes[choice % std::size(kCallerX87Modes)]) {
    SetX87ControlWord(mode_);
  }
  ~HostileCaller() {
    const std::uint16_t control_word = X87ControlWord();
    const std::uint16_t flags = X87ExceptionFlags();
    SetX87ControlWord(kDefaultX87Mode);
    if (control_word != mode_ || flags != 0) {
      char detail[96];
      std::snprintf(detail, sizeof detail,
                    "caller's control word %04X, after the call %04X, flags %02X", mode_,
                    control_word, flags);
      Fail(__FILE__, __LINE__, "x87 mode left in place and no flag set", detail);
    }
  }
  HostileCaller(const HostileCaller&) = delete;
  HostileCaller& operator=(const HostileCaller&) = delete;

 private:
  std::uint16_t mode_;
};

#else

class HostileCaller {
 public:
  explicit HostileCaller(std::size_t) {}
};

#endif

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                         \
  do {                                                                        \
    if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)
