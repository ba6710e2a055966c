function refuse(reason, varargin)
  % Raises the error velmora:REASON, message "<function>: sprintf(VARARGIN{:})", for a call a
  % function refuses itself before the engine is asked (<function> the velmora_ function the user
  % called, where the error's stack starts: see caller_stack). The engine records the refusal as the
  % last failure (its error stack, which velmora_last_error gives), as it records its own.
  stack = caller_stack();
  origin = 'velmora';
  if ~isempty(stack), origin = stack(1).name; end
  message = [origin ': ' sprintf(varargin{:})];
  velmora_engine('set_error_stack', reason, message, origin);
  error(struct('message', message, 'identifier', ['velmora:' reason], 'stack', stack));
end
