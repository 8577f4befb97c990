' Builds the printed form from the editor's hand-off files. The generator shows the result in the user's own office
' suite, so the blank document of this macro is closed.
Sub FormGen(Optional parameters)
    generator = Environ("KIVO_FORM_GENERATOR")
    If generator = "" Then
        MsgBox "Этот шаблон заполняется командой ""Вывод печатной формы"" редактора."
        Exit Sub
    End If
    Shell(ConvertToURL(generator), 0, "", False)
    ' The suite refuses to quit while a document's macro runs, so the document goes first.
    suite = StarDesktop
    ThisComponent.setModified(False)
    ThisComponent.close(True)
    suite.terminate()
End Sub
