/*
 * Runs an HTTP GET as a routine: `Get` starts `Exchange` on the context component, which sends,
 * waits, stores the error and body, and then calls the handler that fits.
 */
#include "MoodleAPI/Request/DefaultWebRequest.h"

#include "Platform/Net/WebRequest.h"
#include "Platform/Routines/Awaitables.h"

#include <utility>

namespace Moodle {

DefaultWebRequest::DefaultWebRequest(Ref<Component> context) : context(std::move(context)) {}

// Defined here, where `WebRequest` is complete: the header only declares it, and the `unique_ptr`
// must be able to delete it.
DefaultWebRequest::~DefaultWebRequest() = default;

void DefaultWebRequest::Get(const std::string& path, ErrorHandler onError, CompleteHandler onComplete) {
    if (!context)
        return;
    // The shared pointer given to the routine keeps this object alive until the exchange ends.
    context->StartRoutine(Exchange(shared_from_this(), path, std::move(onError), std::move(onComplete)));
}

Routine DefaultWebRequest::Exchange(std::shared_ptr<DefaultWebRequest> self, std::string path, ErrorHandler onError,
                                    CompleteHandler onComplete) {
    self->request.reset();
    self->request = WebRequest::Get(std::move(path));
    self->request->Send();
    co_await WaitFor(*self->request);

    self->error = self->request->Error();
    self->text = self->request->Text();
    self->request.reset();  // the exchange has ended: nothing of it stays but the results

    if (self->error.empty()) {
        if (onComplete)
            onComplete(self->text);
    } else if (onError) {
        onError(self->error, self->text);
    }
}

}  // namespace Moodle
