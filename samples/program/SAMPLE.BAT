@ECHO OFF
REM Sample Utilities 1.0: shows the greeting.
TYPE HELLO.TXT
