// The player of WMF and EMF records: the device context, its objects and saves, the mapping onto
// the image, and the drawing of lines, shapes, paths, bitmaps and text.

#include "rtf/metafileplayer.h"

#include "rtf/codepage.h"
#include "rtf/metafile.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tavix::rtf {

namespace metafile {

namespace {
// save() does nothing once this many contexts are held, which bounds the memory a damaged or
// endless list of saves can take.
constexpr size_t kMaxSaves = 1000;
// The upper clamp on the pixel size text() asks of a font, whatever height and mapping the records
// combine to.
constexpr double kMaxFontPixels = 1000;
} // namespace

// A negative `at` takes the lowest free slot, as WMF numbers its objects; otherwise the object
// goes into the slot named and replaces what was there. Returns the slot used, or -1 without
// storing anything when it would lie at or past kMaxObjects.
int Player::addObject(GdiObject o, int at)
{
    if (at < 0) {
        at = 0;
        while (at < int(objects.size()) && objects[size_t(at)].kind != GdiObject::Empty)
            ++at;
    }
    if (at >= kMaxObjects)
        return -1;
    // Slots skipped by the growth are Empty objects: selecting one changes nothing, and a later
    // call with a negative `at` may fill it.
    if (at >= int(objects.size()))
        objects.resize(size_t(at) + 1);
    objects[size_t(at)] = std::move(o);
    return at;
}

void Player::selectObject(quint32 index)
{
    // In an EMF the high bit marks a stock object, so 0x80000007 is stock object 7, the black pen.
    // In a WMF such an index just fails the range check below.
    if (emf_ && (index & 0x80000000u)) {
        selectStock(index & 0x7FFFFFFFu);
        return;
    }
    if (index >= objects.size())
        return;
    // The tool is copied into the context, so deleting or replacing the object later leaves what
    // is selected as it was.
    const GdiObject& o = objects[index];
    switch (o.kind) {
    case GdiObject::Pen: dc.pen = o.pen; break;
    case GdiObject::Brush: dc.brush = o.brush; break;
    case GdiObject::Font: dc.font = o.font; break;
    default: break;
    }
}

void Player::deleteObject(quint32 index)
{
    // The slot is emptied, not erased: the other objects must keep their indexes, and addObject()
    // can reuse the gap.
    if (index < objects.size())
        objects[index] = GdiObject{};
}

void Player::selectStock(quint32 stock)
{
    // Pens of width 0 are cosmetic, one pixel wide at any scale. The fonts have a negative height,
    // which text() takes as the em size and not the cell height.
    switch (stock) {
    case 0: dc.brush = QBrush(Qt::white); break;
    case 1: dc.brush = QBrush(QColor(192, 192, 192)); break;
    case 2: dc.brush = QBrush(QColor(128, 128, 128)); break;
    case 3: dc.brush = QBrush(QColor(64, 64, 64)); break;
    case 4: dc.brush = QBrush(Qt::black); break;
    case 5: dc.brush = Qt::NoBrush; break;
    case 6: dc.pen = QPen(Qt::white, 0); break;
    case 7: dc.pen = QPen(Qt::black, 0); break;
    case 8: dc.pen = Qt::NoPen; break;
    case 10:
    case 11:
    case 16: dc.font = LogFont{-13, 0, 0, 400, false, false, false, 0, QStringLiteral("Courier New")}; break;
    case 12:
    case 13:
    case 14:
    case 17: dc.font = LogFont{-13, 0, 0, 400, false, false, false, 0, QStringLiteral("Arial")}; break;
    default: break;
    }
}

void Player::save()
{
    if (saved_.size() >= kMaxSaves)
        return; // what no picture needs; each costs a painter state
    // The context and the painter's state are pushed together, since the clip lives only in the
    // painter. restore() pops them in the same step, so the two stacks must stay equally deep.
    saved_.push_back(dc);
    if (p_)
        p_->save();
}

void Player::restore(int which)
{
    // A negative number counts back from the latest save; a positive one names a save.
    int pops = which < 0 ? -which : int(saved_.size()) - which + 1;
    // With three saves, -1 pops one, 3 also pops one and 1 pops all three; a number above the
    // count of saves pops none. Contexts on the way are discarded and the last one popped stays in
    // force.
    while (pops-- > 0 && !saved_.empty()) {
        dc = saved_.back();
        saved_.pop_back();
        if (p_)
            p_->restore();
    }
}

// Maps logical units to device units for the current mapping mode. In modes 2 to 6 the y scale is
// negative because their y axis points up. Mode 6 counts twips: with the default 96 / 25.4 device
// units a millimetre, 1440 units come out as 96. Modes not listed keep a scale of 1.
QTransform Player::pageTransform() const
{
    double sx = 1, sy = 1;
    switch (dc.mapMode) {
    case 2:
        sx = devicePerMm.width() * 0.1;
        sy = -devicePerMm.height() * 0.1;
        break; // LOMETRIC
    case 3:
        sx = devicePerMm.width() * 0.01;
        sy = -devicePerMm.height() * 0.01;
        break; // HIMETRIC
    case 4:
        sx = devicePerMm.width() * 0.254;
        sy = -devicePerMm.height() * 0.254;
        break;
    case 5:
        sx = devicePerMm.width() * 0.0254;
        sy = -devicePerMm.height() * 0.0254;
        break;
    case 6:
        sx = devicePerMm.width() * 25.4 / 1440;
        sy = -devicePerMm.height() * 25.4 / 1440;
        break;
    case 7:
    case 8:
        // A zero window extent would divide by zero; the scale then stays 1.
        if (dc.windowExt.width() != 0 && dc.windowExt.height() != 0) {
            sx = dc.viewportExt.width() / dc.windowExt.width();
            sy = dc.viewportExt.height() / dc.windowExt.height();
            if (dc.mapMode == 7) { // isotropic: the smaller scale for both, signs kept
                // A window of 100 by 100 on a viewport of 200 by -300 gives scales of 2 and -3,
                // which become 2 and -2.
                const double s = qMin(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -s : s;
                sy = sy < 0 ? -s : s;
            }
        }
        break;
    default: break;
    }
    // The translation makes the window origin land on the viewport origin: x becomes (x -
    // windowOrg.x) * sx + viewportOrg.x, and y likewise.
    return QTransform(sx, 0, 0, sy, dc.viewportOrg.x() - dc.windowOrg.x() * sx,
                      dc.viewportOrg.y() - dc.windowOrg.y() * sy);
}

// The painter holds its own copy of the mapping, so this has to run after a change to the world
// transform, the mapping fields of `dc` or deviceToImage, before the next drawing call. restore()
// does without it, as the painter's saved state includes its transform.
void Player::applyTransform()
{
    if (p_)
        p_->setTransform(full());
}

void Player::extend(const QPointF& pt)
{
    // One infinite or NaN coordinate would spoil the box for good, so such points are left out.
    if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
        return;
    // The first point sets both corners; starting from the default (0, 0) would pull the origin
    // into every box.
    if (!boundsSet_) {
        lo_ = hi_ = pt;
        boundsSet_ = true;
    } else {
        lo_ = QPointF(qMin(lo_.x(), pt.x()), qMin(lo_.y(), pt.y()));
        hi_ = QPointF(qMax(hi_.x(), pt.x()), qMax(hi_.y(), pt.y()));
    }
}

void Player::extend(const QPolygonF& poly)
{
    for (const QPointF& pt : poly)
        extend(pt);
}

// Moves only the position. When measuring, the point counts once a line is drawn from it, so a
// stray move does not widen the box.
void Player::moveTo(const QPointF& pt)
{
    dc.current = pt;
    if (inPath_)
        path_.moveTo(pt);
}

void Player::lineTo(const QPointF& pt)
{
    // Measuring is tested before the path, so lines inside a path count towards the box as they
    // come and path_ stays without them. That is why fillPath() has nothing to add when measuring.
    if (measuring()) {
        extend(dc.current);
        extend(pt);
    } else if (inPath_) {
        // A path may begin with a line and no move; without this QPainterPath would start it at
        // (0, 0).
        if (path_.elementCount() == 0)
            path_.moveTo(dc.current);
        path_.lineTo(pt);
    } else {
        strokePolyline(QPolygonF{dc.current, pt});
    }
    dc.current = pt;
}

// With `fromCurrent` the line starts at the current position and leaves it at the last point;
// otherwise the position is neither read nor changed.
void Player::polyline(const QPolygonF& poly, bool fromCurrent)
{
    if (poly.isEmpty())
        return;
    QPolygonF all = poly;
    if (fromCurrent)
        all.prepend(dc.current);
    if (measuring()) {
        extend(all);
    } else if (inPath_) {
        // A line from the current position continues the figure already begun in the path; any
        // other starts a new one.
        if (!fromCurrent || path_.elementCount() == 0)
            path_.moveTo(all.first());
        for (qsizetype i = 1; i < all.size(); ++i)
            path_.lineTo(all[i]);
    } else {
        strokePolyline(all);
    }
    if (fromCurrent)
        dc.current = poly.last();
}

void Player::beziers(const QPolygonF& pts, bool fromCurrent)
{
    QPolygonF all = pts;
    if (fromCurrent)
        all.prepend(dc.current);
    // A curve needs a start and three more points. With fewer nothing is drawn, but the current
    // position still moves, so that the next record starts in the right place.
    if (all.size() < 4) {
        if (fromCurrent && !pts.isEmpty())
            dc.current = pts.last();
        return;
    }
    QPainterPath path;
    path.moveTo(all[0]);
    // Each curve takes three points and starts where the last one ended: 7 points make two curves,
    // and an eighth would be left over and ignored.
    for (qsizetype i = 1; i + 2 < all.size(); i += 3)
        path.cubicTo(all[i], all[i + 1], all[i + 2]);
    if (fromCurrent)
        dc.current = pts.last();
    if (measuring()) {
        extend(all);
    } else if (inPath_) {
        // connectPath() carries on the open figure, while addPath() would begin a separate one and
        // break its outline and joins.
        if (fromCurrent && path_.elementCount() > 0)
            path_.connectPath(path);
        else
            path_.addPath(path);
    } else {
        p_->strokePath(path, pen());
    }
}

void Player::polygon(const QPolygonF& poly)
{
    if (poly.size() < 2)
        return;
    QPainterPath path;
    path.setFillRule(dc.fillRule);
    path.addPolygon(poly);
    path.closeSubpath();
    shape(path, poly);
}

// All polygons go into one path so that the fill rule works across them: under the odd-even rule a
// polygon inside another cuts a hole. Filled one by one they would cover each other.
void Player::polyPolygon(const std::vector<QPolygonF>& polys)
{
    QPainterPath path;
    path.setFillRule(dc.fillRule);
    QPolygonF all;
    for (const QPolygonF& poly : polys) {
        if (poly.size() < 2)
            continue;
        path.addPolygon(poly);
        path.closeSubpath();
        all += poly;
    }
    shape(path, all);
}

void Player::rectangle(const QRectF& r)
{
    QPainterPath path;
    // Corners may come in either order, and an upward y axis often swaps them; normalizing gives
    // Qt a positive width and height. The box for measuring needs no such care, as extend() takes
    // minimum and maximum.
    path.addRect(r.normalized());
    shape(path, QPolygonF(r));
}

void Player::roundRect(const QRectF& r, const QSizeF& corner)
{
    QPainterPath path;
    // `corner` is the width and height of the whole corner ellipse, while Qt wants radii, hence
    // the halves.
    path.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    shape(path, QPolygonF(r));
}

void Player::ellipse(const QRectF& r)
{
    QPainterPath path;
    path.addEllipse(r.normalized());
    shape(path, QPolygonF(r));
}

void Player::arc(const QRectF& box, const QPointF& start, const QPointF& end, int kind)
{
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    // The angle in degrees as arcTo() counts it, counter-clockwise from the right, so y is
    // negated. Dividing by the box's height and width turns the ellipse into a circle first; the
    // early return above keeps these divisors from being zero.
    const auto angle = [&](const QPointF& pt) {
        return std::atan2(-(pt.y() - c.y()) / r.height(), (pt.x() - c.x()) / r.width()) * 180 / M_PI;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // The arc runs counter-clockwise from start to end. From the right (0) to the top (90) it
    // sweeps 90; from the top to the right, -90 becomes 270. Equal angles give the full 360.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        // Without arcMoveTo() the path would begin with a line from (0, 0) to the start of the
        // arc.
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    // An open arc is only stroked; shape() would fill it with the brush as well.
    if (kind == 0) {
        if (measuring())
            extend(QPolygonF(r));
        else if (inPath_)
            path_.addPath(path);
        else
            p_->strokePath(path, pen());
        return;
    }
    shape(path, QPolygonF(r));
}

void Player::fillRect(const QRectF& r, const QBrush& brush)
{
    if (measuring()) {
        extend(QPolygonF(r));
        return;
    }
    p_->fillRect(r.normalized(), brush);
}

void Player::patternFill(const QRectF& r, quint32 rop)
{
    if (rop == RopPatCopy)
        fillRect(r, dc.brush);
    else if (rop == RopBlackness)
        fillRect(r, QBrush(Qt::black));
    else if (rop == RopWhiteness)
        fillRect(r, QBrush(Qt::white));
}

void Player::image(const QRectF& target, QImage img, const QRectF& source, quint32 rop, double opacity)
{
    if (measuring()) {
        extend(QPolygonF(target));
        return;
    }
    if (img.isNull())
        return;
    const QRectF from = source.isValid() ? source : QRectF(img.rect());
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // White of a mask, or black of what follows it, is made fully transparent, comparing colour
    // without alpha. The conversion comes first because the loop needs 32-bit pixels with an alpha
    // channel.
    if (rop == RopSrcAnd || rop == RopSrcInvert || rop == RopSrcPaint) {
        const QRgb clear = rop == RopSrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0x00FFFFFF) == (clear & 0x00FFFFFF))
                    line[x] = 0;
        }
        // Over the black a mask has left, a picture pixel of (200, 0, 0) comes out as (200, 0, 0)
        // both by Difference, |0 - 200|, and by Lighten, the larger of 0 and 200.
        mode = rop == RopSrcAnd      ? QPainter::CompositionMode_Multiply
               : rop == RopSrcInvert ? QPainter::CompositionMode_Difference
                                     : QPainter::CompositionMode_Lighten;
    }
    // Saving around the blit keeps its composition mode and opacity from leaking into later
    // records.
    p_->save();
    p_->setCompositionMode(mode);
    p_->setOpacity(qBound(0.0, opacity, 1.0));
    p_->drawImage(target, img, from);
    p_->restore();
}

void Player::setPixel(const QPointF& pt, const QColor& c)
{
    if (measuring()) {
        extend(pt);
        return;
    }
    p_->fillRect(QRectF(pt, QSizeF(1, 1)), c);
}

void Player::beginPath()
{
    inPath_ = true;
    path_ = QPainterPath();
    path_.setFillRule(dc.fillRule);
}

void Player::closeFigure()
{
    if (inPath_)
        path_.closeSubpath();
}

// Uses up the path: it is cleared after painting. endPath() only stops the collecting and keeps
// path_, so this call or clipToPath() can still follow it. The points are logical and are mapped
// by the painter's transform in force now.
void Player::fillPath(bool fill, bool stroke)
{
    inPath_ = false;
    if (measuring())
        return;
    // The rule may have changed since beginPath(), so it is taken again.
    path_.setFillRule(dc.fillRule);
    // The fill comes first so that the inner half of the outline is not covered.
    if (fill)
        p_->fillPath(path_, dc.brush);
    if (stroke)
        p_->strokePath(path_, pen());
    path_ = QPainterPath();
}

void Player::clipToPath()
{
    inPath_ = false;
    if (!measuring())
        p_->setClipPath(path_, Qt::IntersectClip);
    path_ = QPainterPath();
}

void Player::intersectClip(const QRectF& r)
{
    if (!measuring())
        p_->setClipRect(r.normalized(), Qt::IntersectClip);
}

void Player::resetClip()
{
    // The clip is part of the painter's state, so a later restore() brings back the one in force
    // at the save.
    if (!measuring())
        p_->setClipping(false);
}

// Draws text in image pixels: the start point is mapped through full(), then the painter's
// transform is reset and the font size, advances and background are computed in pixels. Measuring
// takes in only the start point, not the extent of the text.
void Player::text(QPointF at, const QString& text, const std::vector<double>& dx, const QRectF& opaque)
{
    if (dc.textAlign & TaUpdateCp)
        at = dc.current;
    if (measuring()) {
        extend(at);
        return;
    }
    const QTransform t = full();
    // Painted before the transform is reset, since the rectangle is in logical units, and before
    // the test for empty text, since a record may use it just to fill an area.
    if (!opaque.isNull())
        p_->fillRect(opaque.normalized(), dc.bkColor);
    if (text.isEmpty())
        return;
    // Fonts are sized in logical units; the text is drawn in image pixels.
    const double sy = std::hypot(t.m21(), t.m22());
    // Each length is the number of pixels one logical unit covers along its axis, and holds for
    // rotated and mirrored mappings too.
    const double sx = std::hypot(t.m11(), t.m12());
    QFont font;
    if (symbolFontOf(dc.font.face) != SymbolFont::None || dc.font.charset == 2) {
        // The text is Unicode already; a symbol-encoded font (the machine's "Symbol") has
        // none of its glyphs and Qt does not fall back from it. Unicode faces do, to any
        // font of the machine that has the sign.
        font.setFamilies(unicodeFaces());
        font.setStyleHint(QFont::Serif);
    } else {
        font.setFamily(dc.font.face.isEmpty() ? QStringLiteral("Times New Roman") : dc.font.face);
    }
    double emLogical = std::abs(dc.font.height);
    // Height 0 asks for a default size; this comes out as 12 pixels after the multiplication by
    // sy.
    if (emLogical == 0)
        emLogical = 12 / std::max(sy, 1e-6);
    // At an sy of 2, a height of -20 gives 40 pixels; a height of 20 gives 40 * 0.87 = 34.8,
    // rounded to 35.
    double pixels = emLogical * sy;
    if (dc.font.height > 0)
        pixels *= 0.87; // a cell height: take away the internal leading
    pixels = qBound(1.0, pixels, kMaxFontPixels);
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(dc.font.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(dc.font.italic);
    font.setUnderline(dc.font.underline);
    font.setStrikeOut(dc.font.strike);
    if (dc.font.width > 0 && sy > 0) {
        // LOGFONT width is the average character width; compare with the font's own.
        QFontMetricsF m(font);
        const double natural = m.averageCharWidth();
        if (natural > 0) {
            // A width of 10 at an sx of 2 asks for 20 pixels; if the font's own average is 16, the
            // stretch is 125 percent. The metrics are made anew below because the stretch changes
            // them.
            const int stretch = qBound(25, qRound(100 * dc.font.width * sx / natural), 400);
            font.setStretch(stretch);
        }
    }
    const QFontMetricsF m(font);
    double width = 0;
    std::vector<double> advance;
    if (!dx.empty()) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Characters beyond the end of `dx` take the font's own advance.
            const double a = i < qsizetype(dx.size()) ? dx[size_t(i)] * sx : m.horizontalAdvance(text.at(i));
            advance.push_back(a);
            width += a;
        }
    } else {
        width = m.horizontalAdvance(text);
    }
    QPointF origin = t.map(at);
    p_->save();
    p_->resetTransform();
    p_->translate(origin);
    // An escapement of 900 is 90 degrees. QPainter turns clockwise for positive angles, hence the
    // minus; a mapping that mirrors one axis reverses the sign.
    const double angle = dc.font.escapement / 10.0;
    if (angle != 0)
        p_->rotate(-angle * (t.m22() * t.m11() < 0 ? -1 : 1));
    double x = 0, y = 0;
    // TaCenter (6) contains the bit of TaRight (2), so it is compared whole and first; else
    // centred text would pass for right-aligned. TaBaseline (24) and TaBottom (8) below are alike.
    if ((dc.textAlign & TaCenter) == TaCenter)
        x = -width / 2;
    else if (dc.textAlign & TaRight)
        x = -width;
    // drawText() takes the baseline: text aligned by its top is moved down by the ascent, by its
    // bottom up by the descent.
    if ((dc.textAlign & TaBaseline) == TaBaseline)
        y = 0;
    else if (dc.textAlign & TaBottom)
        y = -m.descent();
    else
        y = m.ascent();
    if (dc.bkOpaque && opaque.isNull())
        p_->fillRect(QRectF(x, y - m.ascent(), width, m.height()), dc.bkColor);
    p_->setFont(font);
    p_->setPen(dc.textColor);
    if (advance.empty()) {
        p_->drawText(QPointF(x, y), text);
    } else {
        // Characters are drawn one at a time so that each stands where the record's advances put
        // it.
        for (qsizetype i = 0; i < text.size(); ++i) {
            p_->drawText(QPointF(x, y), QString(text.at(i)));
            x += advance[size_t(i)];
        }
    }
    p_->restore();
    if (dc.textAlign & TaUpdateCp)
        dc.current = t.inverted().map(origin + QPointF(width, 0));
}

QString Player::decodeText(QByteArrayView bytes) const
{
    QString out;
    const SymbolFont sym = symbolFontOf(dc.font.face);
    // Charset 2 marks a symbol font even when the face is not a known one; the Symbol table is
    // then used.
    if (sym != SymbolFont::None || dc.font.charset == 2) {
        for (char b : bytes)
            appendCodePoint(
                out, symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym, static_cast<unsigned char>(b)));
        return out;
    }
    int cp = codePageForCharset(dc.font.charset);
    if (cp <= 0)
        cp = 1252;
    appendDecoded(out, bytes, cp);
    return out;
}

QString Player::mapWide(QString s) const
{
    const SymbolFont sym = symbolFontOf(dc.font.face);
    if (sym == SymbolFont::None && dc.font.charset != 2)
        return s;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // Symbol characters come either as plain byte values or moved up to U+F020 to U+F0FF; the
        // low byte is the code in both, so U+F061 is read as 0x61. Other characters are kept.
        if (u < 0x100 || (u >= 0xF020 && u <= 0xF0FF)) {
            const char32_t m =
                symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym, static_cast<unsigned char>(u & 0xFF));
            // The string must keep its length, since text() matches advances to characters by
            // index; a sign that needs two units becomes a bullet.
            c = QChar(m > 0xFFFF ? char16_t(0x2022) : char16_t(m)); // one unit a character here
        }
    }
    return s;
}

QPen Player::pen() const
{
    QPen pen = dc.pen;
    if (pen.style() == Qt::NoPen || pen.isCosmetic())
        return pen;
    const QTransform t = full();
    // The square root of the area scale serves as one scale for both axes. A width of 0.2 at scale
    // 2 is 0.4 pixels and becomes a cosmetic pixel. A scale of 0 also ends in that branch, so the
    // division below never meets it.
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double device = pen.widthF() * scale;
    if (device < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    } else if (device > 500) {
        pen.setWidthF(500 / scale);
    }
    return pen;
}

void Player::strokePolyline(const QPolygonF& poly)
{
    if (dc.pen.style() == Qt::NoPen)
        return;
    p_->setPen(pen());
    p_->setBrush(Qt::NoBrush);
    p_->drawPolyline(poly);
}

// The common end of the closed shapes: `outline` serves only to measure, `path` only to collect or
// paint. The fill goes before the stroke so that the outline stays on top.
void Player::shape(const QPainterPath& path, const QPolygonF& outline)
{
    if (measuring()) {
        extend(outline);
        return;
    }
    if (inPath_) {
        path_.addPath(path);
        return;
    }
    if (dc.brush.style() != Qt::NoBrush)
        p_->fillPath(path, dc.brush);
    if (dc.pen.style() != Qt::NoPen)
        p_->strokePath(path, pen());
}

QPen makePen(quint32 style, double width, const QColor& color)
{
    // The style packs three choices: 0x1201 is a dashed line (1) with flat caps (0x0200) and bevel
    // joins (0x1000). Kind 5 is the null pen; kinds not listed are drawn solid.
    const quint32 kind = style & 0x0F;
    if (kind == 5)
        return Qt::NoPen;
    QPen pen(color);
    pen.setWidthF(width > 0 ? width : 0);
    // Width 0 is made cosmetic, which pen() passes through unscaled.
    pen.setCosmetic(width <= 0);
    switch (kind) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    switch (style & 0x0F00) {
    case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush makeBrush(quint32 style, const QColor& color, quint32 hatch)
{
    switch (style) {
    case 0: return QBrush(color);
    case 1: return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch numbers past the table fall back to a solid fill.
        return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    default: return QBrush(QColor(128, 128, 128));
    }
}

QImage prepared(QSize size)
{
    // At four bytes a pixel the largest image allowed takes 256 million bytes.
    if (size.isEmpty() || size.width() > 8000 || size.height() > 8000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared; if its memory could not be had it is
    // null and is returned as such.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace metafile

const QStringList& unicodeFaces()
{
    static const QStringList faces{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                                   QStringLiteral("DejaVu Serif"),    QStringLiteral("Noto Serif"),
                                   QStringLiteral("FreeSerif"),       QStringLiteral("DejaVu Sans")};
    return faces;
}

} // namespace tavix::rtf
