#pragma once

#include "tests/support/environment.h"

#include <benchmark/benchmark.h>

/// Speed is told as a ratio to an outside tool, or to a smaller input, measured in the same run.
namespace kivo::bench {

/// The shortest of several runs.
double seconds(const std::function<void()>& work, int runs = 3);
/// The same, with each run begun as a program of its own begins: on memory that the system has yet to hand out. Else
/// a small input reuses the pages that its previous run touched, while a large one, which the C library maps afresh
/// each time, pays the kernel for every page of it again.
double coldSeconds(const std::function<void()>& work, int runs = 3);
/// The same, with `before` run ahead of each run and not timed: what the previous run left is freed there.
double coldSeconds(const std::function<void()>& work, int runs, const std::function<void()>& before);
/// The same for an outside tool, which must succeed.
double toolSeconds(const QString& program, const QStringList& arguments, int runs = 3);
/// The processor time, on all threads, of the least costly of several runs: what the work costs the machine, whatever
/// share of it runs beside the rest.
double cpuSeconds(const std::function<void()>& work, int runs = 3);
/// The same for an outside tool, which must succeed.
double toolCpuSeconds(const QString& program, const QStringList& arguments, int runs = 3);
/// Prints one line: what was measured, both figures, their ratio and the ratio aimed at; none when `limit` is 0, for a
/// figure told beside one that has a limit.
void reportRatio(const QString& what, double ours, double reference, double limit);
/// The judge alone over the file, fed the pieces that a reader reads it in: the check that a reader makes of it.
double checkSeconds(const QString& file);
/// Four lines for a reader of the file that took `ours`: against xmllint --noout (at most `limit`), and beside it
/// --stream and --sax, which all check the file as the reader does, and the share of the reader's time that the check
/// alone takes (at most `checkLimit`; told beside for 0, where the reader judges beside its parse and so rests on it).
void reportReading(const QString& what, const QString& file, double ours, double limit, double checkLimit = 1);
/// One line for the processor time `ours` of a reader of the file against that of xmllint --stream (at most `limit`).
void reportReadingCpu(const QString& what, const QString& file, double ours, double limit);
/// Three lines for the writing and validation of `document` under `schema` that took `ours`: against the streaming
/// check of xmllint (--stream --schema, at most 1), its check on a bare SAX parse and its check of a built tree.
void reportValidated(const QString& what, const QString& schema, const QString& document, double ours);

} // namespace kivo::bench

/// Declares a benchmark whose body runs once and calls reportRatio.
#define KIVO_BENCHMARK(name)                                                                                           \
    static void name();                                                                                                \
    static void name##Once(benchmark::State& state) {                                                                  \
        for (auto _ : state)                                                                                           \
            name();                                                                                                    \
    }                                                                                                                  \
    BENCHMARK(name##Once)->Name(#name)->Iterations(1)->Unit(benchmark::kSecond);                                       \
    static void name()
