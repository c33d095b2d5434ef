#pragma once

#include <memory>
#include <string>

#include <QImage>
#include <QWidget>

namespace brimlet::gui {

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

}  // namespace brimlet::gui
