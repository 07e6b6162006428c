#include "platform/TesseractRecognizer.h"

#include "base/AppError.h"
#include "platform/PicturePreparation.h"
#include "platform/RecognizedText.h"
#include "platform/SymbolBoxes.h"
#include "platform/TessdataFolder.h"

#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <cmath>

namespace {

// chi_sim+eng read worse and took twice as long on the pictures of bench/ocr.
const QString kLanguage = QStringLiteral("chi_sim");

using Way = PicturePreparation::Way;

// The other ways, in the order they are tried. On the pictures of bench/ocr whose usual reading
// found nothing, lines enlarged to 36 pixels instead of 30 were read right most often, and 34
// and 28 rescued others that 36 did not; without the smoothing at 36 pixels, and with it forced
// at 45, rescued one more each, found by forgiving a look-alike. Lines of 20, 24, 26, 32, 38, 40,
// 42 and 50 pixels, the smoothing forced on or off at 30, and page segmentation 3, 4 or 11
// rescued none that these do not.
const Way kOtherWays[] = {
    {36}, {34}, {28}, {36, Way::Smoothing::Never}, {45, Way::Smoothing::Always},
};

// The engine asks between words whether to go on.
struct Watch {
    const std::atomic<bool> *cancelled;
    const tesseract::ETEXT_DESC *monitor;
};

bool shouldStop(void *watch, int)
{
    const auto *w = static_cast<const Watch *>(watch);
    return *w->cancelled || w->monitor->deadline_exceeded();
}

// A picture of more pixels than `most`, scaled down to that many.
QImage withinPixels(const QImage &picture, qint64 most)
{
    const qint64 pixels = qint64(picture.width()) * picture.height();
    if (pixels <= most)
        return picture;
    const double factor = std::sqrt(double(most) / double(pixels));
    return picture.scaled(qMax(1, int(picture.width() * factor)),
                          qMax(1, int(picture.height() * factor)), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

} // namespace

TesseractRecognizer::TesseractRecognizer() = default;

TesseractRecognizer::~TesseractRecognizer()
{
    if (m_api)
        m_api->End();
}

void TesseractRecognizer::load()
{
    const QString folder = TessdataFolder::find(kLanguage);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // The LSTM engine alone: the models Debian ships carry no data for the older engine.
    if (api->Init(folder.toLocal8Bit().constData(), kLanguage.toLatin1().constData(),
                  tesseract::OEM_LSTM_ONLY) != 0)
        throw AppError(
            QStringLiteral("文字识别模型 %1/%2.traineddata 无法载入").arg(folder, kLanguage));
    // A picked region is one block of text: whole lines, top to bottom, as on the page.
    api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    api->SetVariable("debug_file", "/dev/null");
    m_api = std::move(api);
}

QString TesseractRecognizer::read(const QImage &picture)
{
    return tidy(readUntidied(picture, 0));
}

int TesseractRecognizer::otherWays() const
{
    return int(std::size(kOtherWays));
}

QString TesseractRecognizer::readOtherWay(const QImage &picture, int way)
{
    if (way < 1 || way > otherWays())
        return {};
    return tidy(readUntidied(picture, way));
}

QString TesseractRecognizer::readUntidied(const QImage &picture, int way)
{
    m_lastGlyphs = {};
    if (m_cancelled)
        throw AppError(QStringLiteral("图片识别已取消"));
    const QImage image = prepared(picture, way);
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QString text = readPrepared(image);
    m_lastGlyphs.scale = double(image.width()) / double(picture.width());
    return text;
}

QImage TesseractRecognizer::prepared(const QImage &picture, int way)
{
    if (way < 0 || way > int(std::size(kOtherWays)))
        return {};
    // Bounded before and after the enlargement: a huge screenshot costs no more than a big one.
    return withinPixels(PicturePreparation::prepare(withinPixels(picture, kMostPixels),
                                                    way == 0 ? Way() : kOtherWays[way - 1]),
                        kMostPixels);
}

QString TesseractRecognizer::tidy(const QString &text) const
{
    return RecognizedText::tidy(text);
}

QString TesseractRecognizer::readPrepared(const QImage &picture)
{
    if (!m_api)
        load();
    m_api->SetImage(picture.constBits(), picture.width(), picture.height(), 1,
                    int(picture.bytesPerLine()));
    // Screen pictures carry no resolution; this keeps the engine from guessing and warning.
    m_api->SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    Watch watch{&m_cancelled, &monitor};
    monitor.cancel = &shouldStop;
    monitor.cancel_this = &watch;
    monitor.set_deadline_msecs(kDeadlineMs);
    const bool stopped =
        m_api->Recognize(&monitor) != 0 || m_cancelled || monitor.deadline_exceeded();
    std::unique_ptr<char[]> text(stopped ? nullptr : m_api->GetUTF8Text());
    if (text)
        m_lastGlyphs = {picture, symbols(picture)};
    m_api->Clear();
    if (m_cancelled)
        throw AppError(QStringLiteral("图片识别已取消"));
    if (stopped)
        throw AppError(
            QStringLiteral("图片中的文字 %1 秒内没有识别出来，已放弃：请只框选题目和选项")
                .arg(kDeadlineMs / 1000));
    return text ? QString::fromUtf8(text.get()) : QString();
}

QList<ReadGlyph> TesseractRecognizer::symbols(const QImage &picture) const
{
    QList<ReadGlyph> symbols;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return symbols;
    QList<ReadGlyph> line;
    QRect lineBox;
    const auto endLine = [&] {
        SymbolBoxes::fit(picture, lineBox, line);
        symbols << line;
        line.clear();
    };
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            endLine();
            lineBox = it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)
                          ? QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
                          : QRect();
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            continue;
        line.append({QString::fromUtf8(text.get()),
                     QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
    } while (it->Next(tesseract::RIL_SYMBOL));
    endLine();
    return symbols;
}
