function varargout = velmora_command(device, command, arg)
  %VELMORA_COMMAND  Run a command of a Tango device.
  %   OUT = VELMORA_COMMAND(DEV, CMD) runs command CMD of device DEV, which takes no argument, and
  %   gives its result (nothing for a command that returns nothing).
  %   OUT = VELMORA_COMMAND(DEV, CMD, ARG) runs it with the argument ARG. A double (or a logical, for
  %   DevBoolean) is converted to the type the command declares, arrays likewise (int32 for
  %   DevVarLongArray, the lvalue of a DevVarLongStringArray struct...): a value that type cannot hold
  %   exactly is refused with the error velmora:invalid_value before anything is sent (for DevFloat,
  %   a double is rounded to single precision).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     x = velmora_command('sys/tg_test/1', 'DevShort', 7)
  %     state = velmora_command('sys/tg_test/1', 'State')
  %
  %   See also VELMORA_COMMANDS, VELMORA_COMMAND_INFO, VELMORA_LAST_ERROR.
  what = describe(device, 'command', command);
  [in, out] = shape_of(device, 'command', command);
  args = {device, command};
  if nargin > 2
    args{end+1} = typed(arg, in, what);
  end
  if strcmp(out, '-')
    gateway(what, 4, args{:});
    varargout = cell(1, nargout);  % a command that returns nothing gives []
  else
    varargout{1} = gateway(what, 4, args{:});
  end
end
