// Draws every image Tidewarden ships and writes the files into the folder named on the command
// line (normally resources/images). The files are committed; the build compiles them in and does
// not run this program. See resources/README.md.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Icon file writer: one directory entry per image; 256-pixel images as PNG, the others as a
// 32-bit DIB (colour rows bottom-up, straight alpha, then the 1-bit AND mask).

void PutU16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QByteArray DibEntry(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width();
  const int h = img.height();
  const int mask_row = ((w + 31) / 32) * 4;
  QByteArray out;
  PutU32(out, 40);
  PutU32(out, static_cast<quint32>(w));
  PutU32(out, static_cast<quint32>(2 * h));
  PutU16(out, 1);
  PutU16(out, 32);
  PutU32(out, 0);
  PutU32(out, static_cast<quint32>(w * h * 4 + mask_row * h));
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = img.pixel(x, y);
      out.append(static_cast<char>(qBlue(p)));
      out.append(static_cast<char>(qGreen(p)));
      out.append(static_cast<char>(qRed(p)));
      out.append(static_cast<char>(qAlpha(p)));
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(mask_row, '\0');
    for (int x = 0; x < w; ++x) {
      if (qAlpha(img.pixel(x, y)) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(row);
  }
  return out;
}

QByteArray PngEntry(const QImage& img) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.convertToFormat(QImage::Format_ARGB32).save(&buf, "PNG");
  return out;
}

bool WriteIco(const QString& path, const std::vector<QImage>& images) {
  std::vector<QByteArray> data;
  for (const QImage& img : images) data.push_back(img.width() >= 256 ? PngEntry(img) : DibEntry(img));
  QByteArray out;
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, static_cast<int>(images.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.append(static_cast<char>(images[i].width() >= 256 ? 0 : images[i].width()));
    out.append(static_cast<char>(images[i].height() >= 256 ? 0 : images[i].height()));
    out.append('\0');
    out.append('\0');
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, static_cast<quint32>(data[i].size()));
    PutU32(out, offset);
    offset += static_cast<quint32>(data[i].size());
  }
  for (const QByteArray& d : data) out.append(d);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(out) == out.size();
}

// ---------------------------------------------------------------------------------------------
// Helpers

QImage Blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// An image of `side` x `side` units at `scale` pixels a unit (1 or 2), and a painter on it that
// draws in units. The 2x images are drawn, not enlarged: edges are smoothed at their own pixels,
// and the pixel-art marks give their fine lines one of those pixels (1.0 / scale units).
struct Canvas {
  Canvas(int side, int scale) : img(Blank(side * scale, side * scale)), p(&img), px(1.0 / scale) {
    p.scale(scale, scale);
  }
  QImage Done() {
    p.end();
    return img;
  }
  QImage img;
  QPainter p;
  const double px;  // one pixel, in units
};

QPen RoundPen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A stroke drawn twice: a wide dark outline under a narrower coloured core.
void OutlinedStroke(QPainter& p, const QPainterPath& path, const QColor& outline, const QColor& core,
                    double width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(outline, width + 2.0));
  p.drawPath(path);
  p.setPen(RoundPen(core, width));
  p.drawPath(path);
}

// ---------------------------------------------------------------------------------------------
// The clock face: 101 (64 x 64) and the heart of the application icon. Drawn in a 64-unit
// design space; small sizes leave out the minute ticks and the second hand.

void PaintClock(QPainter& p, int size, const QColor& bezel_light, const QColor& bezel_dark) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 64.0;
  p.scale(s, s);
  const QPointF c(32, 32);
  const bool small = size < 32;

  // Bezel.
  QLinearGradient bezel(QPointF(12, 4), QPointF(52, 60));
  bezel.setColorAt(0, bezel_light);
  bezel.setColorAt(1, bezel_dark);
  p.setPen(QPen(bezel_dark.darker(140), small ? 2.5 : 1.2));
  p.setBrush(bezel);
  p.drawEllipse(c, 30.4, 30.4);

  // Face.
  QRadialGradient face(QPointF(26, 22), 34);
  face.setColorAt(0, QColor(255, 255, 255));
  face.setColorAt(1, QColor(226, 234, 243));
  p.setPen(QPen(bezel_dark.darker(160), small ? 0.0 : 1.0));
  if (small) p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawEllipse(c, small ? 22.5 : 25.0, small ? 22.5 : 25.0);

  // Ticks.
  const QColor ink(36, 48, 64);
  for (int i = 0; i < 60; ++i) {
    const bool hour = i % 5 == 0;
    const bool quarter = i % 15 == 0;
    if (small && !quarter) continue;
    if (!hour && size < 48) continue;
    const double a = i * M_PI / 30.0;
    const double r_out = 22.5;
    const double r_in = quarter ? 17.5 : (hour ? 19.0 : 21.0);
    const double width = quarter ? 3.0 : (hour ? 2.0 : 0.9);
    p.setPen(QPen(ink, small ? 5.0 : width, Qt::SolidLine, Qt::FlatCap));
    const QPointF dir(std::sin(a), -std::cos(a));
    p.drawLine(c + dir * (small ? 16.0 : r_in), c + dir * (small ? 22.5 : r_out));
  }

  // Hands at ten past ten, the second hand at thirty-five seconds.
  auto hand = [&](double minutes_on_dial, double length, double width, const QColor& colour) {
    const double a = minutes_on_dial * M_PI / 30.0;
    const QPointF dir(std::sin(a), -std::cos(a));
    p.setPen(RoundPen(colour, width));
    p.drawLine(c - dir * (small ? 0.0 : 3.0), c + dir * length);
  };
  hand(50.8, small ? 12.0 : 12.5, small ? 6.0 : 3.6, ink);
  hand(10.0, small ? 18.0 : 19.0, small ? 5.0 : 2.6, ink);
  if (!small) hand(35.0, 20.5, 1.1, QColor(214, 44, 36));
  p.setPen(Qt::NoPen);
  p.setBrush(small ? ink : QColor(214, 44, 36));
  p.drawEllipse(c, small ? 3.5 : 2.4, small ? 3.5 : 2.4);

  // Gloss on the upper face.
  if (!small) {
    QLinearGradient gloss(QPointF(0, 8), QPointF(0, 30));
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    QPainterPath arc;
    arc.moveTo(12, 26);
    arc.cubicTo(14, 8, 50, 8, 52, 26);
    arc.cubicTo(42, 20, 22, 20, 12, 26);
    p.drawPath(arc);
  }
  p.restore();
}

QImage ClockFace(int scale) {
  QImage img = Blank(64 * scale, 64 * scale);
  QPainter p(&img);
  PaintClock(p, 64 * scale, QColor(96, 150, 214), QColor(28, 74, 138));
  return img;
}

// ---------------------------------------------------------------------------------------------
// The 16 x 16 job-kind marks.

QImage OrangeCross(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(4.5, 4.5);
  path.lineTo(11.5, 11.5);
  path.moveTo(11.5, 4.5);
  path.lineTo(4.5, 11.5);
  OutlinedStroke(p, path, QColor(168, 64, 0), QColor(255, 146, 28), 3.0);
  return c.Done();
}

QImage GreenTick(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(3.2, 8.6);
  path.lineTo(6.4, 11.8);
  path.lineTo(12.8, 4.2);
  OutlinedStroke(p, path, QColor(22, 104, 30), QColor(64, 196, 64), 2.8);
  return c.Done();
}

QImage Antenna(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  const QColor steel(58, 64, 74);
  // Waves on both sides of the tip.
  const QColor wave(30, 112, 210);
  p.setBrush(Qt::NoBrush);
  for (double r : {3.6, 6.2}) {
    p.setPen(RoundPen(wave, 1.6));
    const QRectF box(8 - r, 5.5 - r, 2 * r, 2 * r);
    p.drawArc(box, 16 * 145, 16 * 70);   // left
    p.drawArc(box, -16 * 35, 16 * 70);   // right
  }
  // The mast: two legs meeting under the tip, one cross bar, a foot.
  p.setPen(RoundPen(steel, 1.7));
  p.drawLine(QPointF(8, 7), QPointF(5.0, 14.6));
  p.drawLine(QPointF(8, 7), QPointF(11.0, 14.6));
  p.setPen(RoundPen(steel, 1.4));
  p.drawLine(QPointF(6.3, 11.6), QPointF(9.7, 11.6));
  // The tip.
  p.setPen(QPen(QColor(140, 16, 12), 0.9));
  p.setBrush(QColor(236, 56, 42));
  p.drawEllipse(QPointF(8, 5.5), 2.0, 2.0);
  return c.Done();
}

QImage Headphones(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  const QColor band(84, 90, 102);
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(band, 1.9));
  QPainterPath arc;
  arc.moveTo(2.9, 10.0);
  arc.arcTo(QRectF(2.9, 2.2, 10.2, 11.6), 180, -180);
  p.drawPath(arc);
  // Ear cups.
  const QColor cup(44, 112, 196);
  const QColor cup_edge(24, 60, 110);
  p.setPen(QPen(cup_edge, 1.0));
  p.setBrush(cup);
  p.drawRoundedRect(QRectF(1.5, 8.5, 4.0, 6.0), 1.4, 1.4);
  p.drawRoundedRect(QRectF(10.5, 8.5, 4.0, 6.0), 1.4, 1.4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(140, 190, 240));
  p.drawRect(QRectF(2.5, 9.5, 1.0, 3.0));
  p.drawRect(QRectF(11.5, 9.5, 1.0, 3.0));
  return c.Done();
}


// One crisp window: frame, title bar, body; `px` is one pixel of the image, in units.
void PaintWindow(QPainter& p, const QRectF& r, const QColor& title, double px) {
  const QColor frame(30, 58, 96);
  p.fillRect(r, frame);
  p.fillRect(r.adjusted(1, 1, -1, -1), QColor(252, 252, 252));
  p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 2), title);
  // The close box: one white pixel; at 2x a small cross of them.
  const QColor white(255, 255, 255);
  const double x = r.left() + r.width() - 3;
  if (px < 1) {
    const double y = r.top() + 1;
    for (const QPointF& at : {QPointF(0, 0), QPointF(2, 0), QPointF(1, 1), QPointF(0, 2), QPointF(2, 2)}) {
      p.fillRect(QRectF(x - px + at.x() * px, y + at.y() * px, px, px), white);
    }
  } else {
    p.fillRect(QRectF(x, r.top() + 1, 1, 1), white);
  }
}

QImage WindowStack(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  PaintWindow(p, QRectF(5, 1, 10, 9), QColor(120, 160, 214), c.px);
  PaintWindow(p, QRectF(1, 6, 10, 9), QColor(44, 110, 210), c.px);
  // Lines of content in the front window, one pixel high; at 2x one more between them.
  const QColor text(170, 180, 194);
  p.fillRect(QRectF(3, 10, 6, c.px), text);
  p.fillRect(QRectF(3, 12, 4, c.px), text);
  if (scale > 1) p.fillRect(QRectF(3, 11, 5, c.px), text);
  return c.Done();
}

QImage NoteSheet(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  const double px = c.px;
  const QColor edge(150, 120, 30);
  // Sheet with its top right corner folded down.
  QPolygonF sheet;
  sheet << QPointF(2, 1) << QPointF(10, 1) << QPointF(14, 5) << QPointF(14, 15) << QPointF(2, 15);
  p.setPen(Qt::NoPen);
  p.setBrush(edge);
  p.drawPolygon(sheet);
  QPolygonF inner;
  inner << QPointF(3, 2) << QPointF(10, 2) << QPointF(13, 5) << QPointF(13, 14) << QPointF(3, 14);
  p.setBrush(QColor(255, 240, 150));
  p.drawPolygon(inner);
  // The fold.
  QPolygonF fold;
  fold << QPointF(10, 1) << QPointF(10, 5) << QPointF(14, 5);
  p.setBrush(QColor(226, 196, 92));
  p.drawPolygon(fold);
  p.fillRect(QRectF(10, 1, 1, 5), edge);
  p.fillRect(QRectF(10, 5, 4, 1), edge);
  // Written lines, one pixel high; at 2x more of them, closer together.
  struct Line {
    double y, end;
  };
  static const std::vector<Line> lines_1x = {{4, 9}, {7, 12}, {9, 12}, {11, 10}};
  static const std::vector<Line> lines_2x = {{4, 9},     {6.5, 12},  {7.5, 12},   {8.5, 11},
                                             {9.5, 12}, {10.5, 12}, {11.5, 10}};
  const QColor ink(120, 112, 96);
  for (const Line& line : scale > 1 ? lines_2x : lines_1x) p.fillRect(QRectF(4, line.y, line.end - 4, px), ink);
  return c.Done();
}

// ---------------------------------------------------------------------------------------------
// The application icon: the clock face on a sea-blue bezel with a wave along the bottom.

QImage AppIconImage(int size) {
  QImage img = Blank(size, size);
  QPainter p(&img);
  PaintClock(p, size, QColor(64, 184, 196), QColor(16, 96, 128));
  if (size >= 32) {
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 64.0;
    p.scale(s, s);
    QPainterPath wave;
    wave.moveTo(6, 50);
    wave.cubicTo(14, 42, 22, 42, 32, 50);
    wave.cubicTo(42, 58, 50, 58, 58, 50);
    wave.lineTo(56, 56);
    wave.cubicTo(46, 66, 18, 66, 8, 56);
    wave.closeSubpath();
    QLinearGradient water(QPointF(0, 44), QPointF(0, 62));
    water.setColorAt(0, QColor(60, 170, 230));
    water.setColorAt(1, QColor(20, 90, 170));
    p.setPen(QPen(QColor(12, 64, 120), 1.2));
    p.setBrush(water);
    p.drawPath(wave);
  }
  return img;
}

// ---------------------------------------------------------------------------------------------
// The toolbar strip: five 16 x 16 images side by side on white, the transparent colour. Edges
// are smoothed against the button face so that no pixel of a glyph is pure white.

QImage Flatten(const QImage& glyph) {
  const QColor face(239, 239, 239);
  QImage out(glyph.size(), QImage::Format_RGB32);
  const QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < g.height(); ++y) {
    for (int x = 0; x < g.width(); ++x) {
      const QRgb px = g.pixel(x, y);
      const int a = qAlpha(px);
      if (a < 24) {
        out.setPixel(x, y, qRgb(255, 255, 255));
        continue;
      }
      auto mix = [&](int c, int bg) { return (c * a + bg * (255 - a) + 127) / 255; };
      int r = mix(qRed(px), face.red());
      int gg = mix(qGreen(px), face.green());
      int b = mix(qBlue(px), face.blue());
      if (r == 255 && gg == 255 && b == 255) b = 254;
      out.setPixel(x, y, qRgb(r, gg, b));
    }
  }
  return out;
}

QImage BluePlus(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  const double px = c.px;
  const QColor edge(22, 70, 150);
  const QColor light(140, 190, 250);
  p.fillRect(QRectF(6, 1, 4, 14), edge);
  p.fillRect(QRectF(1, 6, 14, 4), edge);
  p.fillRect(QRectF(6 + px, 1 + px, 4 - 2 * px, 14 - 2 * px), QColor(56, 132, 232));
  p.fillRect(QRectF(1 + px, 6 + px, 14 - 2 * px, 4 - 2 * px), QColor(56, 132, 232));
  // The light falls from the upper left: one pixel along the top and left inner edges.
  p.fillRect(QRectF(6 + px, 1 + px, px, 5), light);
  p.fillRect(QRectF(1 + px, 6 + px, 5, px), light);
  p.fillRect(QRectF(6 + px, 6 + px, px, px), light);
  return c.Done();
}

QImage PlayTriangle(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tri;
  tri.moveTo(4.0, 2.0);
  tri.lineTo(13.5, 8.0);
  tri.lineTo(4.0, 14.0);
  tri.closeSubpath();
  QLinearGradient fill(QPointF(0, 2), QPointF(0, 14));
  fill.setColorAt(0, QColor(96, 210, 110));
  fill.setColorAt(1, QColor(30, 150, 60));
  QPen pen(QColor(18, 96, 40), 1.2);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(fill);
  p.drawPath(tri);
  return c.Done();
}

QImage StopSquare(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  const double px = c.px;
  const QColor light(120, 150, 190);
  p.fillRect(QRectF(3, 3, 10, 10), QColor(30, 50, 78));
  p.fillRect(QRectF(3 + px, 3 + px, 10 - 2 * px, 10 - 2 * px), QColor(70, 100, 140));
  p.fillRect(QRectF(3 + px, 3 + px, 10 - 2 * px, px), light);
  p.fillRect(QRectF(3 + px, 3 + px, px, 10 - 2 * px), light);
  return c.Done();
}

QImage Wrench(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(52, 60, 70);
  const QColor steel(150, 160, 172);
  // Handle from the lower left up to the head.
  QPainterPath handle;
  handle.moveTo(3.0, 13.0);
  handle.lineTo(9.0, 7.0);
  OutlinedStroke(p, handle, edge, steel, 2.2);
  // Head: a disc with an open jaw towards the upper right.
  QPainterPath head;
  head.addEllipse(QPointF(10.8, 5.2), 4.0, 4.0);
  QPainterPath jaw;
  jaw.moveTo(10.8, 5.2);
  jaw.lineTo(13.2, 0.0);
  jaw.lineTo(16.0, 2.8);
  jaw.closeSubpath();
  QPainterPath jaw_cut;
  jaw_cut.addEllipse(QPointF(10.8, 5.2), 1.4, 1.4);
  const QPainterPath shape = head.subtracted(jaw.united(jaw_cut));
  p.setPen(QPen(edge, 1.0));
  p.setBrush(steel);
  p.drawPath(shape);
  return c.Done();
}

QImage PowerSymbol(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  const QColor red(210, 36, 36);
  const QColor dark(130, 16, 16);
  QPainterPath ring;
  // The ring is open at the top, where the bar stands.
  const QRectF box(2.5, 3.0, 11.0, 11.0);
  ring.arcMoveTo(box, 126);
  ring.arcTo(box, 126, 288);
  QPainterPath bar;
  bar.moveTo(8.0, 1.8);
  bar.lineTo(8.0, 8.0);
  OutlinedStroke(p, ring, dark, red, 2.0);
  OutlinedStroke(p, bar, dark, red, 2.0);
  return c.Done();
}

QImage ToolbarStrip(int scale) {
  const int side = 16 * scale;
  QImage strip(5 * side, side, QImage::Format_RGB32);
  strip.fill(qRgb(255, 255, 255));
  QPainter p(&strip);
  const QImage glyphs[] = {BluePlus(scale), PlayTriangle(scale), StopSquare(scale), Wrench(scale),
                           PowerSymbol(scale)};
  for (int i = 0; i < 5; ++i) p.drawImage(side * i, 0, Flatten(glyphs[i]));
  p.end();
  return strip.convertToFormat(QImage::Format_RGB888);
}

// ---------------------------------------------------------------------------------------------
// The close mark of the note pop-up: a small dark X on a transparent square.

QImage CloseMark(int scale) {
  Canvas c(16, scale);
  QPainter& p = c.p;
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(56, 56, 60), 1.7);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(QPointF(5.0, 5.0), QPointF(11.0, 11.0));
  p.drawLine(QPointF(11.0, 5.0), QPointF(5.0, 11.0));
  return c.Done();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  // Each job-kind icon holds its image at 1x and, beside it, at 2x for scaled screens.
  ok &= WriteIco(out.filePath("101.ico"), {ClockFace(1), ClockFace(2)});
  const std::pair<const char*, QImage (*)(int)> kinds[] = {
      {"102.ico", OrangeCross}, {"103.ico", GreenTick},   {"104.ico", Antenna},
      {"105.ico", Headphones},  {"106.ico", WindowStack}, {"107.ico", NoteSheet}};
  for (const auto& [file, draw] : kinds) ok &= WriteIco(out.filePath(file), {draw(1), draw(2)});
  ok &= WriteIco(out.filePath("AAA.ico"), {AppIconImage(16), AppIconImage(24), AppIconImage(32),
                                           AppIconImage(48), AppIconImage(64), AppIconImage(256)});
  // The same icon for the desktop's hicolor theme, one PNG a size (installed as apps/tidewarden.png).
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    ok &= AppIconImage(size).save(out.filePath(QStringLiteral("tidewarden-%1.png").arg(size)), "PNG");
  }
  ok &= ToolbarStrip(1).save(out.filePath("toolbar101.bmp"), "BMP");
  ok &= ToolbarStrip(2).save(out.filePath("toolbar101@2x.bmp"), "BMP");
  ok &= CloseMark(1).save(out.filePath("closemark.png"), "PNG");
  ok &= CloseMark(2).save(out.filePath("closemark@2x.png"), "PNG");
  if (!ok) {
    std::fprintf(stderr, "writing the images failed\n");
    return 1;
  }
  return 0;
}
