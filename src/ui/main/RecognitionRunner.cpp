#include "ui/main/RecognitionRunner.h"

#include "base/AppError.h"
#include "platform/ReadGlyphs.h"
#include "platform/TesseractRecognizer.h"

#include <QThread>

RecognitionRunner::RecognitionRunner(QObject *parent)
    : QObject(parent), m_recognizer(std::make_shared<TesseractRecognizer>())
{
}

RecognitionRunner::~RecognitionRunner()
{
    if (m_thread) {
        m_reading->setCancelled(true);
        m_thread->wait();
        delete m_thread;
    }
}

void RecognitionRunner::setRecognizer(std::shared_ptr<TextRecognizer> recognizer)
{
    m_recognizer = std::move(recognizer);
}

void RecognitionRunner::setLookUp(ReadingChoice::LookUp lookUp)
{
    m_lookUp = std::move(lookUp);
}

bool RecognitionRunner::start(const QImage &picture)
{
    if (m_choice)
        return false;
    m_picture = picture;
    m_choice.emplace(m_lookUp ? m_recognizer->otherWays() : 0);
    readNextWay();
    return true;
}

void RecognitionRunner::cancel()
{
    if (!m_choice || m_cancelling)
        return;
    m_cancelling = true;
    m_reading->setCancelled(true);
}

void RecognitionRunner::readNextWay()
{
    // The thread holds its own references: neither the picture nor the recogniser can go away
    // under it, even when setRecognizer() replaces it meanwhile.
    std::shared_ptr<TextRecognizer> recognizer = m_recognizer;
    const QImage picture = m_picture;
    const int way = m_choice->nextWay();
    // No thread runs now: the cancel of an earlier picture is over.
    recognizer->setCancelled(false);
    m_reading = recognizer;
    m_thread = QThread::create([this, recognizer, picture, way] {
        QString text, error;
        ReadGlyphs glyphs;
        try {
            // Only the engine's half here: this thread ends after it (TextRecognizer says why
            // the tidying waits for the runner's thread). The symbols are asked for on the
            // thread that read them, before it ends.
            text = recognizer->readUntidied(picture, way);
            glyphs = recognizer->lastGlyphs();
        } catch (const AppError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Queued to this object's thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, recognizer, untidied = text, glyphs, error] {
                finish();
                if (m_cancelling) {
                    m_cancelling = false;
                    m_choice.reset();
                    m_picture = QImage();
                    emit cancelled();
                    return;
                }
                if (!error.isNull()) {
                    m_choice.reset();
                    emit failed(error);
                    return;
                }
                const QString text = recognizer->tidy(untidied);
                const GlyphCheck check = ReadingChoice::checkOf(glyphs, text);
                m_choice->offer(
                    text, m_lookUp ? m_lookUp(text, check) : ReadingChoice::Found::AsRead, check);
                if (!m_choice->done()) {
                    readNextWay();
                    return;
                }
                const QString chosen = m_choice->text();
                const GlyphCheck chosenCheck = m_choice->check();
                m_choice.reset();
                m_picture = QImage();
                emit textRead(chosen, chosenCheck);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}

void RecognitionRunner::finish()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
