#pragma once
// What the window's readout shows, as the handlers share it. The labels show the texts of the
// last normal reply until Offline blanks them (the LED keeps its text); the window counts as
// online from an Online whose port opened until Offline.

#include "logic/register_map.h"

namespace gauge::form {

struct ShownReadout {
    bool Online = false;
    // What the labels show.
    logic::DisplayTexts Texts;
    // The last normal reply, also after Offline: the chart is scaled by its upper limit.
    logic::Readout LastReply;

    void Show(const logic::Readout& reply) {
        LastReply = reply;
        Texts = reply.Texts;
    }
    void BlankCaptions() {
        logic::DisplayTexts blank;
        blank.Reading = Texts.Reading;
        Texts = blank;
    }
};

} // namespace gauge::form
