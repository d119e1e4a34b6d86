#pragma once

namespace tessaly::fuzz {

// libcdr is not built with coverage instrumentation, so the fuzzer cannot
// see which of its paths an input took. What libcdr reports is the next best
// signal: each call, each property name per call and each pair of
// consecutive calls becomes a counter the fuzzer treats as coverage.
void recordParseFeature(const char *call, const char *propertyName);

// Forgets the previous call, so one input's pairs do not leak into the next.
void startParseFeatures();

} // namespace tessaly::fuzz
