#pragma once

#include <QLabel>
#include <QString>

#include <map>

namespace brimlet::gui {

// A label whose text wraps at word boundaries. A layout asks a wrapping label for its height at the same few widths
// again and again while it settles (each answer lays the whole text out anew); this one keeps its answers until its
// text or font changes.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable QString measured_text_;
    mutable std::map<int, int> heights_;  // by width, for measured_text_
};

}  // namespace brimlet::gui
