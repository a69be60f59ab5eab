/*
 * Passes the register's requests on to the cash operation gateway. The two lookups of a single
 * operation are coroutines that ask for the detailed form and turn an empty answer into an error.
 * The other use cases return the gateway's own task, so its results and errors reach the caller
 * unchanged and no argument is checked on the way.
 */
#include "core/caixa/application/current_operacao/encerra_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/find_many_current_movimentacoes.h"
#include "core/caixa/application/current_operacao/get_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/registry_sangria_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/registry_suprimento_current_operacao_use_case.h"
#include "core/caixa/application/use_cases/find_many_operacoes_finalizadas.h"
#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "shared/errors/errors.h"

namespace pdv {

// Both single-operation lookups below take their text from here, so a change of wording reaches
// both.
QString semOperacaoCaixaMensagem() {
    return QStringLiteral("Nenhuma operação em andamento no momento, faça uma venda para iniciar uma nova operação");
}

GetCurrentOperacaoUseCase::GetCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<OperacaoCaixa> GetCurrentOperacaoUseCase::execute() {
    std::optional<OperacaoCaixa> operacao = co_await m_gateway->getCurrentOperacao(TipoRetornoOperacaoCaixa::detalhado);
    // Thrown inside a coroutine, the error is held in the task and surfaces when the caller awaits
    // it, not at the call to execute.
    if (!operacao) throw NotFoundDomainError(semOperacaoCaixaMensagem());
    // Moving the value out of the optional into a local lets co_return move it into the result
    // instead of copying every total.
    OperacaoCaixa found = std::move(*operacao);
    co_return found;
}

GetOperacaoByIdUseCase::GetOperacaoByIdUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<OperacaoCaixa> GetOperacaoByIdUseCase::execute(QString operacaoId) {
    // The id is moved into the request, so it can no longer be used below, for instance in the
    // error text.
    std::optional<OperacaoCaixa> operacao =
        co_await m_gateway->getOperacaoById(std::move(operacaoId), TipoRetornoOperacaoCaixa::detalhado);
    if (!operacao) throw NotFoundDomainError(semOperacaoCaixaMensagem());
    OperacaoCaixa found = std::move(*operacao);
    co_return found;
}

FindManyOperacoesFinalizadas::FindManyOperacoesFinalizadas(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> FindManyOperacoesFinalizadas::execute() {
    // This is a plain function and not a coroutine: anything the gateway throws before it has made
    // its task leaves from this call directly.
    return m_gateway->findManyOperacoesFinalizadas();
}

FindManyCurrentMovimentacoes::FindManyCurrentMovimentacoes(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<std::optional<std::vector<Movimentacao>>> FindManyCurrentMovimentacoes::execute() {
    // The empty optional passes through here instead of becoming an error as in
    // GetCurrentOperacaoUseCase. Callers must tell it apart from an empty list, which means an
    // operation with no movements.
    return m_gateway->listCurrentMovimentacoes();
}

RegistrySangriaCurrentOperacaoUseCase::RegistrySangriaCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<> RegistrySangriaCurrentOperacaoUseCase::execute(QString descricao, QString realizadoPorId, double valor) {
    // The amount is passed without a change of sign or rounding. The direction lies only in which
    // gateway method is called: 50.0 goes as 50.0 both here and in the reinforcement below.
    return m_gateway->registrySangria(std::move(descricao), std::move(realizadoPorId), valor);
}

RegistrySuprimentoCurrentOperacaoUseCase::RegistrySuprimentoCurrentOperacaoUseCase(
    std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<> RegistrySuprimentoCurrentOperacaoUseCase::execute(QString descricao, QString realizadoPorId, double valor) {
    return m_gateway->registrySuprimento(std::move(descricao), std::move(realizadoPorId), valor);
}

EncerraCurrentOperacaoUseCase::EncerraCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<EncerraOperacaoRes> EncerraCurrentOperacaoUseCase::execute(QString fechadoPorId, double valorFornecido) {
    // The counted cash is not compared with any expected total here; whatever the gateway answers
    // is the result.
    return m_gateway->encerraCurrentOperacao(std::move(fechadoPorId), valorFornecido);
}

} // namespace pdv
