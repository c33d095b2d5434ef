/*
 * Answers the file dialogs' icon and type questions from the current application style and from
 * what QFileInfo knows of an entry. The overload for an entry picks a kind and hands it to the
 * overload for kinds, so the style is consulted in one place.
 */
#include "gui/file_dialog_icons.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

namespace brimlet::gui {

QIcon FileDialogIcons::icon(IconType type) const {
    QStyle* style = QApplication::style();
    switch (type) {
        case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
        case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder: return style->standardIcon(QStyle::SP_DirIcon);
        case File: return style->standardIcon(QStyle::SP_FileIcon);
    }
    return {};
}

QIcon FileDialogIcons::icon(const QFileInfo& info) const {
    // Tested first, since a root is a directory too and would otherwise get the folder icon.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString FileDialogIcons::type(const QFileInfo& info) const {
    if (info.isDir()) return QStringLiteral("Folder");
    // A pipe, a device or a socket: nothing a request or an import reads.
    if (!info.isFile()) return QStringLiteral("Special file");
    // By the name's extension only: the content is never read.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // An extension the database doesn't know yields its default type, shown as plain "File".
    return mime.isDefault() || mime.comment().isEmpty() ? QStringLiteral("File") : mime.comment();
}

FileDialogIcons& file_dialog_icons() {
    static FileDialogIcons icons;
    return icons;
}

}  // namespace brimlet::gui
