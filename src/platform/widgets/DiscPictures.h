// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The two 32 by 32 pictures of a compact disc seen from above. B is A turned a quarter turn,
// so showing them by turns makes the disc spin. They keep to the 16 colours of the VGA palette
// on a transparent background, as the program's icons always did.
namespace DiscPictures {

QPixmap pictureA();
QPixmap pictureB();

QIcon iconA();

} // namespace DiscPictures
