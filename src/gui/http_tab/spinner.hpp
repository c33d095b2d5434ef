#pragma once

#include <memory>
#include <string>

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace brimlet::gui::http_tab {

// A turning arc, 32 x 32 pixels; it turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    bool turning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

// The image of a response body, scaled down to fit and centred; decoded once per image.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    // Decodes the bytes when they are other bytes than those shown; false when they are no image Qt reads.
    bool show_image(const std::shared_ptr<const std::string>& bytes);
    bool has_image() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const std::string> bytes_;
    QImage image_;
};

}  // namespace brimlet::gui::http_tab
