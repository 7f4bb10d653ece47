#pragma once

#include <QString>

namespace Report4Xml::Core {

// What the export leaves for signing: the main data module keeps the path of the last file
// written and the extension of its signed form, and the signing command reads both. The main
// data module implements this; the export and the report editors call it.
class ISigningHandoff {
public:
    virtual ~ISigningHandoff() = default;
    virtual QString exportFileName() const = 0;
    virtual void setExportFileName(const QString &path) = 0;
    virtual void setSignedFileExt(const QString &extension) = 0;
};

// The extension of a signed quarterly report.
inline constexpr char16_t SignedReportExt[] = u"ef4";

} // namespace Report4Xml::Core
