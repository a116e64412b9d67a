#pragma once

#include "app/message_presenter.h"

#include <QString>

#include <vector>

// Keeps the boxes instead of showing them, so no modal box blocks a test.
class RecordingPresenter final : public pd::MessagePresenter {
public:
    struct Box {
        Icon icon;
        QString caption;
        QString text;
    };

    void show(Icon icon, const QString& caption, const QString& text) override {
        boxes.push_back({icon, caption, text});
    }

    std::vector<Box> boxes;
};
