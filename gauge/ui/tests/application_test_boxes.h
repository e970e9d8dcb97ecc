#pragma once
// The message boxes of the GaugeApplication under test.

#include "testing/recording_message_boxes.h"

namespace gauge::testing {

RecordingMessageBoxes& ApplicationBoxes();

} // namespace gauge::testing
