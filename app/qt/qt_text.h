#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// The Qt window's edge between the core's byte strings and Qt's text: the window and its
// dialogs cross it here, and nowhere else.
namespace pixanote::qt_text {

// Paths and texts of the core are bytes, decoded as the system's file names are.
inline QString FromBytes(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline std::string ToBytes(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The program's own texts (captions, the opening lines) are UTF-8 whatever the locale.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace pixanote::qt_text
