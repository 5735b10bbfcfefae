#include "data/flag_svg.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace flag_svg {
namespace {

bool isInternal(QStringView target)
{
    const QStringView t = target.trimmed();
    return t.startsWith(u'#') || t.startsWith(u"data:", Qt::CaseInsensitive);
}

// url(...) references inside style text; only url(#id) stays inside the picture.
QString externalInStyle(QStringView css)
{
    static const QRegularExpression url(QStringLiteral(R"(url\s*\(\s*['"]?([^'")\s]*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (css.contains(u"@import", Qt::CaseInsensitive))
        return QStringLiteral("@import");
    auto it = url.globalMatch(css);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.capturedView(1).startsWith(u'#'))
            return m.captured(0);
    }
    return {};
}

} // namespace

QString externalReference(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())
                return QStringLiteral("entity declarations");
            break;
        case QXmlStreamReader::EntityReference: return QStringLiteral("entity &%1;").arg(xml.name());
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
                return QStringLiteral("an xml-stylesheet");
            break;
        case QXmlStreamReader::StartElement:
            inStyle = xml.name() == u"style";
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                if (a.name() == u"href" && !isInternal(a.value()))
                    return QStringLiteral("href=\"%1\"").arg(a.value());
                if (QString found = externalInStyle(a.value()); !found.isEmpty())
                    return found;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inStyle)
                if (QString found = externalInStyle(xml.text()); !found.isEmpty())
                    return found;
            break;
        case QXmlStreamReader::EndElement: inStyle = false; break;
        default: break;
        }
    }
    // Bytes that are not XML (a PNG flag) or stop being well-formed: Qt SVG reads them with the
    // same reader and stops at the same place, and everything before it was checked.
    return {};
}

} // namespace flag_svg
