#pragma once

#include <string>
#include <vector>

#include <QLabel>
#include <QWidget>

namespace brimlet::gui {

// The lines under the toolbar that name the active environment's variables.
class HelpPanel : public QWidget {
    Q_OBJECT
public:
    explicit HelpPanel(QWidget* parent = nullptr);
    void render(const std::vector<std::string>& lines);

private:
    std::vector<QLabel*> labels_;
};

}  // namespace brimlet::gui
