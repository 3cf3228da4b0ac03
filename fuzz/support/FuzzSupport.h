#pragma once

// Shared set-up of the fuzz harnesses: every harness is one file
// fuzz/<name>/<name>_fuzz.cpp that defines LLVMFuzzerTestOneInput and calls
// FuzzInit() first; its seed inputs lie in fuzz/<name>/corpus/.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace kavro::fuzz {

// Once per process: no installation or per-user files are read (the
// settings stay empty, the text table exists and is empty), no
// KAVRO_ANSI_CODEPAGE, and the
// client library's entry field table is the real vocabulary.
void FuzzInit();

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One line of a comma-separated file as a spreadsheet writes it: every field
// in double quotes (a quote doubled), the line ended by LF, in UTF-8.
QByteArray CsvRecord(const QStringList& fields);

// Stops the run with a message when a property of the parser fails; the
// fuzzer keeps the input that did it.
void Require(bool condition, const char* what);

} // namespace kavro::fuzz
