#include "data/flag_svg.h"

#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QXmlStreamReader>

namespace flag_svg {
namespace {

// Qt SVG picks an element by its local name whatever its namespace, so the list is of local
// names: the SVG that flags draw with, and the editors' metadata some flags carry.
const QSet<QString>& allowedElements()
{
    static const QSet<QString> names{
        // drawing
        QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("defs"), QStringLiteral("use"),
        QStringLiteral("symbol"), QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"),
        QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"), QStringLiteral("polygon"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient"), QStringLiteral("stop"),
        QStringLiteral("clipPath"), QStringLiteral("marker"), QStringLiteral("text"), QStringLiteral("tspan"),
        QStringLiteral("image"),
        // descriptions and the editors' metadata (RDF, Creative Commons, Dublin Core, Inkscape)
        QStringLiteral("title"), QStringLiteral("desc"), QStringLiteral("metadata"), QStringLiteral("RDF"),
        QStringLiteral("Work"), QStringLiteral("format"), QStringLiteral("type"), QStringLiteral("namedview")};
    return names;
}

// Attributes without a prefix, which Qt SVG reads: geometry, paint and text, and the few
// that editors leave on their view settings.
const QSet<QString>& allowedAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("id"), QStringLiteral("class"), QStringLiteral("version"), QStringLiteral("baseProfile"),
        QStringLiteral("viewBox"), QStringLiteral("preserveAspectRatio"), QStringLiteral("x"), QStringLiteral("y"),
        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("d"), QStringLiteral("points"),
        QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("r"), QStringLiteral("rx"), QStringLiteral("ry"),
        QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"), QStringLiteral("fx"),
        QStringLiteral("fy"), QStringLiteral("transform"), QStringLiteral("style"), QStringLiteral("fill"),
        QStringLiteral("fill-rule"), QStringLiteral("fill-opacity"), QStringLiteral("stroke"),
        QStringLiteral("stroke-width"), QStringLiteral("stroke-linejoin"), QStringLiteral("stroke-linecap"),
        QStringLiteral("stroke-opacity"), QStringLiteral("stroke-dasharray"), QStringLiteral("stroke-dashoffset"),
        QStringLiteral("stroke-miterlimit"), QStringLiteral("opacity"), QStringLiteral("color"),
        QStringLiteral("display"), QStringLiteral("visibility"), QStringLiteral("clip-path"),
        QStringLiteral("clip-rule"), QStringLiteral("clipPathUnits"), QStringLiteral("gradientUnits"),
        QStringLiteral("gradientTransform"), QStringLiteral("spreadMethod"), QStringLiteral("offset"),
        QStringLiteral("stop-color"), QStringLiteral("stop-opacity"), QStringLiteral("marker-start"),
        QStringLiteral("marker-mid"), QStringLiteral("marker-end"), QStringLiteral("markerUnits"),
        QStringLiteral("markerWidth"), QStringLiteral("markerHeight"), QStringLiteral("refX"), QStringLiteral("refY"),
        QStringLiteral("orient"), QStringLiteral("font-size"), QStringLiteral("font-family"),
        QStringLiteral("font-weight"), QStringLiteral("font-style"), QStringLiteral("text-anchor"),
        QStringLiteral("line-height"), QStringLiteral("letter-spacing"), QStringLiteral("word-spacing"),
        QStringLiteral("enable-background"), QStringLiteral("fill-cmyk"), QStringLiteral("href"),
        // an editor's page view (sodipodi:namedview), which nothing draws
        QStringLiteral("nodetypes"), QStringLiteral("showgrid"), QStringLiteral("pagecolor"),
        QStringLiteral("bordercolor"), QStringLiteral("borderopacity"), QStringLiteral("objecttolerance"),
        QStringLiteral("gridtolerance"), QStringLiteral("guidetolerance"), QStringLiteral("docbase"),
        QStringLiteral("gridspacingx"), QStringLiteral("gridspacingy"), QStringLiteral("snaptogrid"),
        QStringLiteral("snaptoguides"), QStringLiteral("gridoriginx"), QStringLiteral("gridoriginy")};
    return names;
}

// Qt SVG reads attributes by their written name ("xlink:href", "xml:space"): one with another
// prefix is never read, and is left to the editors that wrote it.
bool isAllowedAttribute(const QXmlStreamAttribute& a)
{
    const QStringView prefix = a.prefix();
    if (prefix.isEmpty())
        return allowedAttributes().contains(a.name().toString());
    if (prefix == u"xlink")
        return a.name() == u"href" || a.name() == u"title";
    if (prefix == u"xml")
        return a.name() == u"space" || a.name() == u"lang";
    return a.name() != u"href";
}

// url(...) references in an attribute or style text; only url(#id) stays inside the picture.
QString externalUrl(QStringView css)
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

quint32 bigEndian(const uchar* p, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// A PNG's size is in its first chunk, which must be the header.
QSize pngSize(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return {};
    return QSize(int(bigEndian(p + 16, 4) & 0x7fffffff), int(bigEndian(p + 20, 4) & 0x7fffffff));
}

// A JPEG's size is in its first start-of-frame segment; the segments before it are skipped
// by their lengths.
QSize jpegSize(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return {};
    qsizetype at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF)
            return {};
        const uchar marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const qsizetype length = bigEndian(p + at + 2, 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 9 > n)
                return {};
            return QSize(int(bigEndian(p + at + 7, 2)), int(bigEndian(p + at + 5, 2)));
        }
        if (length < 2)
            return {};
        at += 2 + length;
    }
    return {};
}

// Empty when the bytes are a PNG or JPEG picture of a size a flag may hold.
QString pictureRefusal(const QByteArray& bytes)
{
    QSize size = pngSize(bytes);
    if (!size.isValid())
        size = jpegSize(bytes);
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("a picture that is not PNG or JPEG");
    if (size.width() > maxPictureSide || size.height() > maxPictureSide
        || qint64(size.width()) * size.height() > maxPicturePixels)
        return QStringLiteral("a picture of %1 × %2 pixels").arg(size.width()).arg(size.height());
    return {};
}

// An <image> may only hold PNG or JPEG data. Qt SVG decodes what follows the last "base64,"
// and judges the format by the decoded bytes, so those bytes are what is checked.
QString imageRefusal(QStringView href)
{
    static const QRegularExpression dataUri(QStringLiteral(R"(^data:image/(png|jpeg);base64,[A-Za-z0-9+/=\s]*$)"));
    if (!dataUri.match(href).hasMatch())
        return QStringLiteral("href=\"%1\"").arg(href.left(80));
    const qsizetype start = href.lastIndexOf(u"base64,") + 7;
    return pictureRefusal(QByteArray::fromBase64(href.mid(start).toLatin1()));
}

QString attributeRefusal(QStringView element, const QXmlStreamAttribute& a)
{
    if (!isAllowedAttribute(a))
        return QStringLiteral("the attribute %1 on <%2>").arg(a.qualifiedName(), element);
    if (a.name() == u"href") {
        if (element == u"image")
            return imageRefusal(a.value());
        if (!a.value().startsWith(u'#'))
            return QStringLiteral("href=\"%1\"").arg(a.value().left(80));
    }
    return externalUrl(a.value());
}

// The document's parts outside its elements: no entities, no style sheets from elsewhere.
QString tokenRefusal(const QXmlStreamReader& xml)
{
    switch (xml.tokenType()) {
    case QXmlStreamReader::DTD:
        if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())
            return QStringLiteral("entity declarations");
        break;
    case QXmlStreamReader::EntityReference: return QStringLiteral("entity &%1;").arg(xml.name());
    case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
            return QStringLiteral("an xml-stylesheet");
        break;
    default: break;
    }
    return {};
}

QString svgRefusal(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    int depth = 0, pictures = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            if (xml.tokenType() == QXmlStreamReader::EndElement)
                --depth;
            if (QString refused = tokenRefusal(xml); !refused.isEmpty())
                return refused;
            continue;
        }
        const QString element = xml.name().toString();
        if (depth++ == 0 && element != u"svg")
            return QStringLiteral("<%1> instead of <svg>").arg(element);
        if (!allowedElements().contains(element))
            return QStringLiteral("the element <%1>").arg(element);
        if (element == u"image" && ++pictures > maxPicturesInside)
            return QStringLiteral("more than %1 pictures").arg(maxPicturesInside);
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (QString refused = attributeRefusal(element, a); !refused.isEmpty())
                return refused;
    }
    // A document that stops being well-formed: Qt SVG reads it with the same reader and stops
    // at the same place, and everything before it was checked.
    return {};
}

bool looksLikeXml(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
    }
    return bytes.startsWith("\xEF\xBB\xBF<");
}

} // namespace

QString refusal(const QByteArray& flag)
{
    return looksLikeXml(flag) ? svgRefusal(flag) : pictureRefusal(flag);
}

} // namespace flag_svg
