#pragma once

#include "app/message_presenter.h"
#include "app/slate_gray_palette.h"

#include <QPalette>
#include <QString>
#include <QStringView>

#include <span>

class QApplication;

namespace pd {

// A look the executable carries: a palette and a style sheet over the
// Fusion style.
struct VisualStyle {
    QString name;
    QString styleSheetResource;  // path of the style sheet among the resources
    QPalette (*palette)();
};

// Every style the executable carries.
std::span<const VisualStyle> VisualStyles();

// The style whose name matches `name` without regard to case, or nullptr.
const VisualStyle* FindVisualStyle(QStringView name);

// Applies the style named `name` to `app`. When there is none, shows a box
// naming the missing style, keeps the default look and returns false.
bool TrySetStyle(QApplication& app, QStringView name, MessagePresenter& presenter);

}  // namespace pd
