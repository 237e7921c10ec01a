' 現在の文字に正方形の輪郭を一つ描きます。
' 一辺は em の半分で、文字幅の中央、ベースラインの少し上に置きます。
' 文字ウィンドウを開いてから実行してください。
Option Explicit

Sub Main
    Dim doc, side, x0, y0
    Set doc = Application.ActiveDocument
    If doc Is Nothing Then
        MsgBox "フォントを開いてから実行してください。", vbExclamation
        Exit Sub
    End If
    side = doc.UnitsPerEm \ 2
    x0 = (doc.Width - side) \ 2
    y0 = doc.UnitsPerEm \ 8
    ' 外側の輪郭は時計回り: 始点 (オンカーブ+始点=3)、途中の点 (1)、終点 (オンカーブ+終点=5)
    doc.AddPoint x0, y0, 3
    doc.AddPoint x0, y0 + side, 1
    doc.AddPoint x0 + side, y0 + side, 1
    doc.AddPoint x0 + side, y0, 5
End Sub
