#pragma once
// A stand-in for the application's message boxes: records every box with the thread it was
// asked on and answers at once, with the default button (Enter) unless told otherwise. A box
// can be kept "open" for a moment, as a modal loop would, while other events are handled.

#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace gauge::testing {

class RecordingMessageBoxes : public ui::MessageBoxes {
public:
    struct Shown {
        ui::MessageBoxRequest request;
        QWidget* parent;
        std::thread::id thread;
    };

    QMessageBox::StandardButton Ask(QWidget* parent,
                                    const ui::MessageBoxRequest& request) override {
        shown.push_back({request, parent, std::this_thread::get_id()});
        ++FOpen;
        deepest = std::max(deepest, FOpen);
        if (whileOpen) {
            whileOpen(request);
            QCoreApplication::processEvents();
        }
        --FOpen;
        return answer ? answer(request) : request.DefaultButton;
    }

    void Reset() {
        shown.clear();
        answer = nullptr;
        whileOpen = nullptr;
        deepest = 0;
    }

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const Shown& box : shown)
            texts.push_back(box.request.Text);
        return texts;
    }

    std::vector<Shown> shown;
    std::function<QMessageBox::StandardButton(const ui::MessageBoxRequest&)> answer;
    // Runs while a box is open; the events it causes are handled before the box closes.
    std::function<void(const ui::MessageBoxRequest&)> whileOpen;
    // The most boxes open at one time.
    int deepest = 0;

private:
    int FOpen = 0;
};

} // namespace gauge::testing
