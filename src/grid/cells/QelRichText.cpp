// The rich cell text renderer on QTextDocument.
#include "cells/QelRichText.h"

#include "Colors.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>

namespace {

// Colour names of the mark-up ("clRed") as HTML colours; other values pass unchanged.
QString markupColor(QString value)
{
    static const struct {
        const char* Name;
        const char* Html;
    } names[] = {{"clblack", "#000000"}, {"clmaroon", "#800000"},  {"clgreen", "#008000"},
                 {"clolive", "#808000"}, {"clnavy", "#000080"},    {"clpurple", "#800080"},
                 {"clteal", "#008080"},  {"clgray", "#808080"},    {"clsilver", "#C0C0C0"},
                 {"clred", "#FF0000"},   {"cllime", "#00FF00"},    {"clyellow", "#FFFF00"},
                 {"clblue", "#0000FF"},  {"clfuchsia", "#FF00FF"}, {"claqua", "#00FFFF"},
                 {"clwhite", "#FFFFFF"}};
    const QString lower = value.trimmed().toLower();
    for (const auto& n : names)
        if (lower == QLatin1StringView(n.Name))
            return QLatin1StringView(n.Html).toString();
    return value;
}

// <FONT> attributes: size in points (Qt's HTML reads 1..7 as relative steps) and colour
// names become a style Qt applies; face and the rest stay.
QString fontTag(const QString& attributes)
{
    static const QRegularExpression attr(
        QStringLiteral("\\b(size|color)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = attributes;
    QString style;
    QString color;
    QRegularExpressionMatchIterator it = attr.globalMatch(attributes);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).toLower();
        QString value = m.captured(3);
        if (value.isEmpty())
            value = m.captured(4);
        if (value.isEmpty())
            value = m.captured(5);
        if (name == u"size") {
            bool ok = false;
            const int points = value.toInt(&ok);
            // A signed size is a relative HTML step; keep it for Qt.
            if (!ok || value.startsWith(u'+') || value.startsWith(u'-'))
                continue;
            if (points > 0 && points <= 400)
                style += QStringLiteral("font-size:%1pt;").arg(points);
            rest.replace(m.captured(0), QString());
        } else {
            color = markupColor(value);
            rest.replace(m.captured(0), QString());
        }
    }
    QString tag = QStringLiteral("<font") + rest;
    if (!color.isEmpty())
        tag += QStringLiteral(" color=\"%1\"").arg(color.toHtmlEscaped());
    if (!style.isEmpty())
        tag += QStringLiteral(" style=\"%1\"").arg(style);
    return tag + u'>';
}

// The grid's mark-up is close to HTML; Qt's rich text reads it once line breaks are tags
// and <FONT> sizes and colour names are mapped (see fontTag).
QString markupToHtml(const QString& text, TCellTextKind kind)
{
    if (kind == ckRTF)
        return RichTextToPlainText(text).toHtmlEscaped().replace(QStringLiteral("\r\n"),
                                                                 QStringLiteral("<br>"));
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    static const QRegularExpression font(QStringLiteral("<font(\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!s.contains(QStringLiteral("<font"), Qt::CaseInsensitive))
        return s;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = font.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        out += fontTag(m.captured(1));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

void setupDocument(QTextDocument& doc, const QString& text, TCellTextKind kind, const TFont& font,
                   TColor urlColor)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font.ToQFont());
    QString css = QStringLiteral("body { color: %1; } a { color: %2; }")
                      .arg(ColorToQColor(font.Color()).name(),
                           ColorToQColor(urlColor == clNone ? clBlue : urlColor).name());
    doc.setDefaultStyleSheet(css);
    doc.setHtml(QStringLiteral("<body>") + markupToHtml(text, kind) + QStringLiteral("</body>"));
}

}  // namespace

namespace {

// The document as DrawRichText lays it out in a rectangle of the given width.
void layoutDocument(QTextDocument& doc, const QString& text, TCellTextKind kind, const TFont& font,
                    TColor urlColor, int width, TAlignment ha, bool wordWrap)
{
    setupDocument(doc, text, kind, font, urlColor);
    if (wordWrap) {
        doc.setTextWidth(width);
    } else {
        // One line per line break, aligned within the cell: the document is as wide as
        // its widest line or the cell, whichever is more, and clipped to the cell.
        doc.setTextWidth(std::max<qreal>(width, std::ceil(doc.idealWidth())));
    }
    QTextOption opt = doc.defaultTextOption();
    opt.setAlignment(ha == taRightJustify ? Qt::AlignRight
                     : ha == taCenter     ? Qt::AlignHCenter
                                          : Qt::AlignLeft);
    doc.setDefaultTextOption(opt);
}

}  // namespace

void DrawRichText(TCanvas& canvas, const QString& text, TCellTextKind kind, const TRect& r,
                  const TFont& font, TColor urlColor, TAlignment ha, bool wordWrap)
{
    QPainter* p = canvas.Painter();
    if (!p || r.IsEmpty())
        return;
    QTextDocument doc;
    layoutDocument(doc, text, kind, font, urlColor, r.Width(), ha, wordWrap);
    TCanvasClip clip(canvas, r);
    p->save();
    p->translate(r.Left, r.Top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, ColorToQColor(font.Color()));
    ctx.clip = QRectF(0, 0, r.Width(), r.Height());
    doc.documentLayout()->draw(p, ctx);
    p->restore();
}

QString RichTextAnchorAt(const QString& text, TCellTextKind kind, const TRect& r, const TFont& font,
                         TAlignment ha, bool wordWrap, TPoint pt)
{
    if (r.IsEmpty() || pt.X < r.Left || pt.X >= r.Right || pt.Y < r.Top || pt.Y >= r.Bottom)
        return QString();
    QTextDocument doc;
    layoutDocument(doc, text, kind, font, clBlue, r.Width(), ha, wordWrap);
    return doc.documentLayout()->anchorAt(QPointF(pt.X - r.Left, pt.Y - r.Top));
}

TSize MeasureRichText(const QString& text, TCellTextKind kind, const TFont& font, int width)
{
    QTextDocument doc;
    setupDocument(doc, text, kind, font, clBlue);
    if (width >= 0)
        doc.setTextWidth(width);
    const QSizeF size = doc.size();
    const int w = width >= 0 ? width : int(std::ceil(doc.idealWidth()));
    return TSize{w, int(std::ceil(size.height()))};
}
