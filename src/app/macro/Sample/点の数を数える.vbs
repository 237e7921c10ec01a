' 現在の文字から最後の文字まで順に表示しながら、輪郭の点の数を合計します。
' 途中で止めるには [ﾂｰﾙ] メニューの [ﾏｸﾛの中止] を選んでください。
Option Explicit

Sub Main
    Dim doc, chars, points
    Set doc = Application.ActiveDocument
    If doc Is Nothing Then
        MsgBox "フォントを開いてから実行してください。", vbExclamation
        Exit Sub
    End If
    chars = 1
    points = doc.TotalPoint
    On Error Resume Next
    Do
        doc.ViewNextCode
        If Err.Number <> 0 Then Exit Do
        chars = chars + 1
        points = points + doc.TotalPoint
    Loop
    ' 2009: 次の文字がない (最後まで数えた)
    If Err.Number <> 2009 Then
        MsgBox Err.Description, vbExclamation
        Exit Sub
    End If
    On Error GoTo 0
    MsgBox chars & " 文字で、点の数は合計 " & points & " です。", vbInformation
End Sub
