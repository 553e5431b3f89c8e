#include "signin/CaptchaCommand.h"

namespace kolvar::signin {

void CaptchaCommand::Execute() {
    if (Command != kActsOn) return;
    if (SmartFoxService && SmartFoxService->Me() && Data && Captcha)
        Captcha->Dispatch(Data->GetByteArray("res"));
    Fail();  // ends the response sequence for this answer
}

}  // namespace kolvar::signin
