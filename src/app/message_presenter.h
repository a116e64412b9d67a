#pragma once

#include <QString>

namespace pd {

// Where start-up and the event loop send the boxes they show. The program
// uses modal message boxes; tests put a recorder in their place.
class MessagePresenter {
public:
    enum class Icon { Error, Warning };

    virtual ~MessagePresenter() = default;
    // Shows the message and returns once the user has dismissed it.
    virtual void show(Icon icon, const QString& caption, const QString& text) = 0;

protected:
    MessagePresenter() = default;
    MessagePresenter(const MessagePresenter&) = default;
    MessagePresenter& operator=(const MessagePresenter&) = default;
};

// A modal QMessageBox with an OK button.
class MessageBoxPresenter final : public MessagePresenter {
public:
    void show(Icon icon, const QString& caption, const QString& text) override;
};

}  // namespace pd
