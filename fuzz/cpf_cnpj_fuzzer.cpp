// A customer document as typed or stored: it is accepted or refused with a domain error.
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "shared/errors/errors.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)pdv::DocumentoCpfCnpj::create(text);
    } catch (const pdv::PdvError &) {
    }
    try {
        (void)pdv::DocumentoCpfCnpj::fromDatabase(text);
    } catch (const pdv::PdvError &) {
    }
    return 0;
}
