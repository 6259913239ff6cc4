#pragma once
// The picture faces of the calculator keys x², √, ∛, Log₂, Sin, Exp, χ² and 1 - x, drawn as
// small images with a transparent background so the key's colour shows through.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tavix::calc {

enum class Face { Square, SquareRoot, CubeRoot, Log2, Sin, Exp, ChiSquare, Complement };

// The size of a face in device-independent pixels, at the screen's scale factor.
QSize faceSize();
// The face drawn for a screen with `devicePixelRatio` device pixels to one such pixel.
QPixmap drawFace(Face face, qreal devicePixelRatio = 1.0);
// What the face shows, as text: "x²", "√", "∛", "Log₂", "Sin", "Exp", "χ²", "1 - x".
QString faceText(Face face);

} // namespace tavix::calc
