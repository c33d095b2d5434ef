#pragma once

#include <QAbstractFileIconProvider>

namespace brimlet::gui {

// The file dialogs' icons and type names, told from an entry's name and kind alone. Qt's own provider opens a
// file to sniff its type, and reading a special file (/proc/kmsg, a device behind a regular-looking name) can block
// for good, on the window's thread when a path is typed. Called from the dialog's model, also on its worker
// thread; it holds nothing of its own.
class FileDialogIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one provider every dialog of the run uses; it outlives them all.
FileDialogIcons& file_dialog_icons();

}  // namespace brimlet::gui
