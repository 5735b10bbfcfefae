#include "data/flag_svg.h"

#include <QRegularExpression>
#include <QSize>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace flag_svg {
namespace {

// Looked up for every element and attribute of 4 MB of flags: views, no copies.
template <size_t N>
std::array<QStringView, N> sortedNames(std::array<QStringView, N> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Qt SVG picks an element by its local name whatever its namespace, so the list is of local
// names: the SVG that flags draw with, and the editors' metadata some flags carry.
bool isAllowedElement(QStringView name)
{
    static const auto names = sortedNames(std::to_array<QStringView>(
        {// drawing
         u"svg", u"g", u"defs", u"use", u"symbol", u"path", u"rect", u"circle", u"ellipse", u"line", u"polyline",
         u"polygon", u"linearGradient", u"radialGradient", u"stop", u"clipPath", u"marker", u"text", u"tspan", u"image",
         // descriptions and the editors' metadata (RDF, Creative Commons, Dublin Core, Inkscape)
         u"title", u"desc", u"metadata", u"RDF", u"Work", u"format", u"type", u"namedview"}));
    return std::binary_search(names.begin(), names.end(), name);
}

// Attributes without a prefix, which Qt SVG reads: geometry, paint and text, and the few
// that editors leave on their view settings.
bool isAllowedPlainAttribute(QStringView name)
{
    static const auto names = sortedNames(std::to_array<QStringView>(
        {u"id", u"class", u"version", u"baseProfile", u"viewBox", u"preserveAspectRatio", u"x", u"y", u"width",
         u"height", u"d", u"points", u"cx", u"cy", u"r", u"rx", u"ry", u"x1", u"y1", u"x2", u"y2", u"fx", u"fy",
         u"transform", u"style", u"fill", u"fill-rule", u"fill-opacity", u"stroke", u"stroke-width", u"stroke-linejoin",
         u"stroke-linecap", u"stroke-opacity", u"stroke-dasharray", u"stroke-dashoffset", u"stroke-miterlimit",
         u"opacity", u"color", u"display", u"visibility", u"clip-path", u"clip-rule", u"clipPathUnits",
         u"gradientUnits", u"gradientTransform", u"spreadMethod", u"offset", u"stop-color", u"stop-opacity",
         u"marker-start", u"marker-mid", u"marker-end", u"markerUnits", u"markerWidth", u"markerHeight", u"refX",
         u"refY", u"orient", u"font-size", u"font-family", u"font-weight", u"font-style", u"text-anchor",
         u"line-height", u"letter-spacing", u"word-spacing", u"enable-background", u"fill-cmyk", u"href",
         // an editor's page view (sodipodi:namedview), which nothing draws
         u"nodetypes", u"showgrid", u"pagecolor", u"bordercolor", u"borderopacity", u"objecttolerance",
         u"gridtolerance", u"guidetolerance", u"docbase", u"gridspacingx", u"gridspacingy", u"snaptogrid",
         u"snaptoguides", u"gridoriginx", u"gridoriginy"}));
    return std::binary_search(names.begin(), names.end(), name);
}

// Qt SVG reads attributes by their written name ("xlink:href", "xml:space"): one with another
// prefix is never read, and is left to the editors that wrote it.
bool isAllowedAttribute(const QXmlStreamAttribute& a)
{
    const QStringView prefix = a.prefix();
    if (prefix.isEmpty())
        return isAllowedPlainAttribute(a.name());
    if (prefix == u"xlink")
        return a.name() == u"href" || a.name() == u"title";
    if (prefix == u"xml")
        return a.name() == u"space" || a.name() == u"lang";
    return a.name() != u"href";
}

// url(...) references in an attribute or style text; only url(#id) stays inside the picture.
QString externalUrl(QStringView css)
{
    // Most values are path data and numbers: only those with a bracket or an at-sign can
    // hold a url() or an @import, and the regular expression is costly on 4 MB of flags.
    if (!css.contains(u'(') && !css.contains(u'@'))
        return {};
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
    // The expression above let only base64 characters through, so UTF-8 is their ASCII.
    return pictureRefusal(QByteArray::fromBase64(href.mid(start).toUtf8()));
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
        const QStringView element = xml.name();
        if (depth++ == 0 && element != u"svg")
            return QStringLiteral("<%1> instead of <svg>").arg(element);
        if (!isAllowedElement(element))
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
