// The rich cell text renderer on QTextDocument.
#include "QelRichText.h"

#include "Colors.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

QString RichTextToPlainText(const QString& rtf)
{
    QString out;
    out.reserve(rtf.size());
    int depth = 0;
    // Groups that hold no text of the document (font and colour tables, pictures,
    // stylesheets, "\*" destinations) are skipped whole, at the depth they start.
    int skipDepth = -1;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            continue;
        }
        if (c == u'}') {
            if (skipDepth == depth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 >= rtf.size())
                break;
            const QChar n = rtf[i + 1];
            if (n == u'\\' || n == u'{' || n == u'}') {
                if (skipDepth < 0)
                    out += n;
                ++i;
                continue;
            }
            if (n == u'*') {
                if (skipDepth < 0)
                    skipDepth = depth;
                ++i;
                continue;
            }
            if (n == u'\'') {
                // \'hh: a character of the document's code page.
                if (i + 3 < rtf.size() && skipDepth < 0) {
                    bool ok = false;
                    const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                    if (ok)
                        out += QChar(char16_t(code));
                }
                i += 3;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == u'-' || rtf[k].isDigit())) {
                ++k;
                while (k < rtf.size() && rtf[k].isDigit())
                    ++k;
            }
            const QString param = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf[k] == u' ')
                ++k;
            i = k - 1;
            if (word.isEmpty()) {
                ++i;  // a control symbol such as "\~"
                continue;
            }
            if (word == u"fonttbl" || word == u"colortbl" || word == u"stylesheet" ||
                word == u"pict" || word == u"info" || word == u"header" || word == u"footer") {
                if (skipDepth < 0)
                    skipDepth = depth;
                continue;
            }
            if (skipDepth >= 0)
                continue;
            if (word == u"par" || word == u"line")
                out += QStringLiteral("\r\n");
            else if (word == u"tab")
                out += u'\t';
            else if (word == u"u") {
                bool ok = false;
                int code = param.toInt(&ok);
                if (ok) {
                    if (code < 0)
                        code += 65536;
                    out += QChar(char16_t(code));
                    // The substitute character after \uN.
                    if (i + 1 < rtf.size() && rtf[i + 1] != u'\\' && rtf[i + 1] != u'{' &&
                        rtf[i + 1] != u'}')
                        ++i;
                }
            }
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (skipDepth < 0 && depth >= 1)
            out += c;
    }
    while (out.endsWith(QStringLiteral("\r\n")))
        out.chop(2);
    return out;
}

namespace {

// The grid's mark-up is close to HTML; Qt's rich text reads it after line breaks and
// the font sizes of the mark-up are mapped (its <FONT size> is in points).
QString markupToHtml(const QString& text, TCellTextKind kind)
{
    if (kind == ckRTF)
        return RichTextToPlainText(text).toHtmlEscaped().replace(QStringLiteral("\r\n"),
                                                                QStringLiteral("<br>"));
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return s;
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

void DrawRichText(TCanvas& canvas, const QString& text, TCellTextKind kind, const TRect& r,
                  const TFont& font, TColor urlColor, TAlignment ha)
{
    QPainter* p = canvas.Painter();
    if (!p || r.IsEmpty())
        return;
    QTextDocument doc;
    setupDocument(doc, text, kind, font, urlColor);
    doc.setTextWidth(r.Width());
    QTextOption opt = doc.defaultTextOption();
    opt.setAlignment(ha == taRightJustify ? Qt::AlignRight
                                          : ha == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    doc.setDefaultTextOption(opt);
    TCanvasClip clip(canvas, r);
    p->save();
    p->translate(r.Left, r.Top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, ColorToQColor(font.Color()));
    ctx.clip = QRectF(0, 0, r.Width(), r.Height());
    doc.documentLayout()->draw(p, ctx);
    p->restore();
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
