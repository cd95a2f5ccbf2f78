// Event batches on the wire: the records of world/round/event_record.h back to back.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "world/round/event_record.h"

// The payload of an event batch: the count, then the records back to back. Events without a
// code and ClientTankPosition records are left out unless `keepPositions`. Nothing when no
// record is left.
std::optional<std::vector<uint8_t>> EncodeEventBatch(std::span<NetEvent* const> events, bool keepPositions = false);
// The records of a batch in order. Reading stops at the count, at a code outside 0-25 and at
// a record that does not fit in what is left.
std::vector<NetEvent> DecodeEventBatch(std::span<const uint8_t> payload);
