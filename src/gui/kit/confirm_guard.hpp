#pragma once

#include <QElapsedTimer>
#include <QObject>

class QAbstractButton;

namespace brimlet::gui {

// The answer to a destructive action's question ("Delete?", "Yes") appears where the click that asked was, so the
// second click of a double-click would land on it. A press counts as an answer only once the double-click interval
// has passed since the question showed.
class ConfirmGuard : public QObject {
    Q_OBJECT
public:
    explicit ConfirmGuard(const QString& name, QObject* parent);
    // The question has just shown.
    void asked();
    // Whether a press now is a deliberate answer.
    bool armed() const;
    // Notes a mouse press on the answers of a painted row; press_answered then says whether it was armed.
    void pressed() { press_armed_ = armed(); }
    bool press_answered() const { return press_armed_; }
    // The answer as a button of its own: the question is asked when it shows, and early presses never reach it.
    void guard(QAbstractButton* answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer asked_;
    bool press_armed_ = true;
};

}  // namespace brimlet::gui
