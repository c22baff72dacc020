/*
 * Converts integers to and from low-byte-first bytes, whatever the host's own order; the address
 * read from needs no alignment.
 */
#pragma once

// Little-endian fields of the stored picture formats.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace little_endian {

// Needs two readable bytes at the address; the result is never negative.
inline int Get16(const void* at) { return qFromLittleEndian<quint16>(at); }
inline std::uint32_t Get32(const void* at) { return qFromLittleEndian<quint32>(at); }

inline void Put16(QByteArray& out, int value) {
  // Keeps the low 16 bits: -1 becomes FF FF, which Get16 returns as 65535.
  const auto le = qToLittleEndian(static_cast<quint16>(value));
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

inline void Put32(QByteArray& out, std::uint32_t value) {
  const auto le = qToLittleEndian(static_cast<quint32>(value));
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

}  // namespace little_endian
